#pragma once

struct CommandLineOptions;
class TForm1;

// Fills the main window's inputs and options, and the settings dialog's, from
// the command line, as if the user had typed and ticked them.
void applyOptions(TForm1 &window, const CommandLineOptions &options);
