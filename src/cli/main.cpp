// main.cpp: the entry point.
#include "cli/Run.h"

int main() { return quarnel::Main(); }
