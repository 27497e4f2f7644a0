// The seven values of the paper shown in the custom-properties dialog, shared
// with the Paper Config dialog; named like the settings-file tags that store them.
#pragma once

extern int inkdensity;
extern int delaytime;
extern int feedoffset;
extern int vacuum;
extern int adjustmode;
extern int paperthick;
extern int gap;
