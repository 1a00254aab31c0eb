#include "StartupPlaceholders.h"

TFormVK47SimpleSetValue *FormVK47SimpleSetValue = nullptr;
TFormMSG *FormMSG = nullptr;
TFormOption *FormOption = nullptr;
TFormTalReport *FormTalReport = nullptr;
TFormSVSelectModel3 *FormSVSelectModel3 = nullptr;
TfrmMBTestComm *frmMBTestComm = nullptr;
TFormCallFunction *FormCallFunction = nullptr;
#if !__has_include("TFormSecurity.h")
TFormSecurity *FormSecurity = nullptr;
#endif
