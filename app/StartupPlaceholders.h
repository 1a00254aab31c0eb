#pragma once
// PLACEHOLDERS: long-lived windows that start-up creates before their own subsystems exist. Each
// empty class only holds its place (and its name) in the creation order. A subsystem that builds
// the real window brings its own header, which is then used instead of the placeholder.
// (The placeholders carry no Q_OBJECT: the meta-object compiler cannot tell which branch is live.)
#include <QDialog>

#if __has_include("TFormSecurity.h")
#include "TFormSecurity.h"
#else
// Placeholder: access-level log-in.
class TFormSecurity : public QObject
{
public:
    explicit TFormSecurity(QObject *parent = nullptr) : QObject(parent) {}
};
extern TFormSecurity *FormSecurity;
#define AMPORA_PLACEHOLDER_TFormSecurity
#endif

#if __has_include("FormVK47SimpleSetValue.h")
#include "FormVK47SimpleSetValue.h"
#elif __has_include("TFormVK47SimpleSetValue.h")
#include "TFormVK47SimpleSetValue.h"
#else
// Placeholder: set-value dialog of the configuration pages.
class TFormVK47SimpleSetValue : public QDialog
{
public:
    explicit TFormVK47SimpleSetValue(QWidget *parent = nullptr) : QDialog(parent) {}
};
extern TFormVK47SimpleSetValue *FormVK47SimpleSetValue;
#define AMPORA_PLACEHOLDER_TFormVK47SimpleSetValue
#endif

#if __has_include("FormMSG.h")
#include "FormMSG.h"
#elif __has_include("TFormMSG.h")
#include "TFormMSG.h"
#else
// Placeholder: communication log window.
class TFormMSG : public QDialog
{
public:
    explicit TFormMSG(QWidget *parent = nullptr) : QDialog(parent) {}
};
extern TFormMSG *FormMSG;
#define AMPORA_PLACEHOLDER_TFormMSG
#endif

#if __has_include("FormOption.h")
#include "FormOption.h"
#elif __has_include("TFormOption.h")
#include "TFormOption.h"
#elif __has_include("VKSetComms.h")
#include "VKSetComms.h"
#else
// Placeholder: options dialog.
class TFormOption : public QDialog
{
public:
    explicit TFormOption(QWidget *parent = nullptr) : QDialog(parent) {}
};
extern TFormOption *FormOption;
#define AMPORA_PLACEHOLDER_TFormOption
#endif

#if __has_include("FormTalReport.h")
#include "FormTalReport.h"
#elif __has_include("TFormTalReport.h")
#include "TFormTalReport.h"
#else
// Placeholder: recipe report.
class TFormTalReport : public QDialog
{
public:
    explicit TFormTalReport(QWidget *parent = nullptr) : QDialog(parent) {}
};
extern TFormTalReport *FormTalReport;
#define AMPORA_PLACEHOLDER_TFormTalReport
#endif

#if __has_include("FormSVSelectModel3.h")
#include "FormSVSelectModel3.h"
#elif __has_include("TFormSVSelectModel3.h")
#include "TFormSVSelectModel3.h"
#else
// Placeholder: SOLVARA new-recipe wizard.
class TFormSVSelectModel3 : public QDialog
{
public:
    explicit TFormSVSelectModel3(QWidget *parent = nullptr) : QDialog(parent) {}
};
extern TFormSVSelectModel3 *FormSVSelectModel3;
#define AMPORA_PLACEHOLDER_TFormSVSelectModel3
#endif

#if __has_include("frmMBTestCom.h")
#include "frmMBTestCom.h"
#elif __has_include("frmMBTestComm.h")
#include "frmMBTestComm.h"
#elif __has_include("TfrmMBTestComm.h")
#include "TfrmMBTestComm.h"
#else
// Placeholder: Modbus test window.
class TfrmMBTestComm : public QDialog
{
public:
    explicit TfrmMBTestComm(QWidget *parent = nullptr) : QDialog(parent) {}
};
extern TfrmMBTestComm *frmMBTestComm;
#define AMPORA_PLACEHOLDER_TfrmMBTestComm
#endif

#if __has_include("FormCallFunction.h")
#include "FormCallFunction.h"
#elif __has_include("TFormCallFunction.h")
#include "TFormCallFunction.h"
#else
// Placeholder: raw function sender.
class TFormCallFunction : public QDialog
{
public:
    explicit TFormCallFunction(QWidget *parent = nullptr) : QDialog(parent) {}
};
extern TFormCallFunction *FormCallFunction;
#define AMPORA_PLACEHOLDER_TFormCallFunction
#endif
