// A colour-picker library of fixed behaviour, built once without its picker
// and once with a picker that always answers PICKER_RESULT.
#include "win32/types.h"

extern "C" WIN32_EXPORT int InitColorDLL() { return 1; }

#ifdef PICKER_RESULT
class CDC;
extern "C" WIN32_EXPORT int DoColorDialog(CDC*, int, int, int, int) { return PICKER_RESULT; }
#endif
