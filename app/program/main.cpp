#include "app/program/program_main.h"

int main(int argc, char** argv) { return RunScandesk(argc, argv); }
