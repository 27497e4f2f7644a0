/*
 * Defines the shared paper values, zero until other code assigns them.
 */
#include "paper_values.h"

int inkdensity = 0;
int delaytime = 0;
int feedoffset = 0;
int vacuum = 0;
int adjustmode = 0;
int paperthick = 0;
int gap = 0;
