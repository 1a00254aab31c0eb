#pragma once
// PLACEHOLDERS: long-lived windows that start-up creates before their own subsystems exist. Each
// class is empty and only holds its place (and its name) in the creation order; the subsystem that
// builds the real window replaces its class and global here with its own header.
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
#endif

// Placeholder: set-value dialog of the configuration pages.
class TFormVK47SimpleSetValue : public QDialog
{
    Q_OBJECT
public:
    explicit TFormVK47SimpleSetValue(QWidget *parent = nullptr) : QDialog(parent) {}
};

// Placeholder: communication log window.
class TFormMSG : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMSG(QWidget *parent = nullptr) : QDialog(parent) {}
};

// Placeholder: options dialog.
class TFormOption : public QDialog
{
    Q_OBJECT
public:
    explicit TFormOption(QWidget *parent = nullptr) : QDialog(parent) {}
};

// Placeholder: recipe report.
class TFormTalReport : public QDialog
{
    Q_OBJECT
public:
    explicit TFormTalReport(QWidget *parent = nullptr) : QDialog(parent) {}
};

// Placeholder: SOLVARA new-recipe wizard.
class TFormSVSelectModel3 : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSVSelectModel3(QWidget *parent = nullptr) : QDialog(parent) {}
};

// Placeholder: Modbus test window.
class TfrmMBTestComm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMBTestComm(QWidget *parent = nullptr) : QDialog(parent) {}
};

// Placeholder: raw function sender.
class TFormCallFunction : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCallFunction(QWidget *parent = nullptr) : QDialog(parent) {}
};

extern TFormVK47SimpleSetValue *FormVK47SimpleSetValue;
extern TFormMSG *FormMSG;
extern TFormOption *FormOption;
extern TFormTalReport *FormTalReport;
extern TFormSVSelectModel3 *FormSVSelectModel3;
extern TfrmMBTestComm *frmMBTestComm;
extern TFormCallFunction *FormCallFunction;
