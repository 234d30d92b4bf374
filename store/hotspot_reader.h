// Reading, unscrambling and parsing of the hotspot database hotspots.txt.
#pragma once

// Reads hotspots.txt from the working directory into the store; trouble goes to stderr.
void LoadLocationFile();

// XORs length bytes with the repeating key; its own inverse. Does nothing without buffer or key.
void UnscrambleBuffer(char* buffer, const char* key, long length);

// Parses the unscrambled text of length bytes, followed by a NUL, in place: the fields' texts are
// cut out of the buffer, which must outlive the store.
void ParseLocationData(char* text, long length);
