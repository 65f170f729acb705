#pragma once

class TKestrune;

// Makes the main window (which sets Kestrune) with every feature it carries.
// Its reading is the list of what the client is made of.
TKestrune *makeMainWindow();
