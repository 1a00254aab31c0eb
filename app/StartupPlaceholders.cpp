/*
 * Defines the global pointer for each window whose class came from the placeholder branch of the
 * header. The macro is defined only in that branch; otherwise the pointer is left to the real
 * window's own code. Each pointer starts null.
 */
#include "StartupPlaceholders.h"

#ifdef AMPORA_PLACEHOLDER_TFormSecurity
TFormSecurity *FormSecurity = nullptr;
#endif
#ifdef AMPORA_PLACEHOLDER_TFormVK47SimpleSetValue
TFormVK47SimpleSetValue *FormVK47SimpleSetValue = nullptr;
#endif
#ifdef AMPORA_PLACEHOLDER_TFormMSG
TFormMSG *FormMSG = nullptr;
#endif
#ifdef AMPORA_PLACEHOLDER_TFormOption
TFormOption *FormOption = nullptr;
#endif
#ifdef AMPORA_PLACEHOLDER_TFormTalReport
TFormTalReport *FormTalReport = nullptr;
#endif
#ifdef AMPORA_PLACEHOLDER_TFormSVSelectModel3
TFormSVSelectModel3 *FormSVSelectModel3 = nullptr;
#endif
#ifdef AMPORA_PLACEHOLDER_TfrmMBTestComm
TfrmMBTestComm *frmMBTestComm = nullptr;
#endif
#ifdef AMPORA_PLACEHOLDER_TFormCallFunction
TFormCallFunction *FormCallFunction = nullptr;
#endif
