#include "list_text_exchange.h"

void DDX_ListText(CDataExchange* exchange, int id, CString& value) {
  DDX_CBString(exchange, id, value);
  if (!exchange->m_bSaveAndValidate) DDX_CBStringExact(exchange, id, value);  // when an entry holds it whole
}
