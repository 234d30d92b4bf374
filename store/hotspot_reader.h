// Reading, unscrambling and parsing of the hotspot database hotspots.txt.
#pragma once

// Reads hotspots.txt from the working directory into the store; trouble goes to stderr.
void LoadLocationFile();

// XORs length bytes with the repeating key; its own inverse. Does nothing without buffer or key.
void UnscrambleBuffer(char* buffer, const char* key, long length);

// Parses the unscrambled text of length bytes, followed by a NUL, in place: the fields' texts are
// cut out of the buffer, which then belongs to the store. The buffer comes from AllocateTextBuffer;
// any other is parsed from a copy in the text space and stays the caller's.
void ParseLocationData(char* text, long length);
