// Lists that the dialogs refresh from a stored entry text.
#pragma once

#include "win32/mfc_data_exchange.h"

// DDX_CBString that reselects the entry holding the whole text: the prefix
// search alone takes "Wider" for a stored "Wide". A text that no entry holds
// whole is still searched as a prefix.
void DDX_ListText(CDataExchange* exchange, int id, CString& value);
