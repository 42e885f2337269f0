// Returns 42 under an unmangled C name, ready for lookup.
extern "C" int kernel_test_module_answer() {
  return 42;
}
