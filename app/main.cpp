// velmwin: VELM-Crypt in a terminal window.
#include "app/shell/program.h"

int main() { return RunVelmwin(); }
