// Loaded by the loader tests from the places they put copies of it.
extern "C" int image_files_probe() {
  return 7;
}
