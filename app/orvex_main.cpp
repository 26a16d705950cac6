/*
 * Passes the command line to orvex::bot_main and exits with its result.
 */
#include "ui/startup.h"

int main(int argc, char** argv) { return orvex::bot_main(argc, argv); }
