/*
 * Passes the command line to orvex::manager_main and exits with its result.
 */
#include "manager/manager_main.h"

int main(int argc, char** argv) { return orvex::manager_main(argc, argv); }
