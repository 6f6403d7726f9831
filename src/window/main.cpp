/*
 * Hands the process arguments to applicationMain and exits with its result.
 */
#include "window/application_main.h"

int main(int argc, char** argv) { return kestrin::applicationMain(argc, argv); }
