#pragma once
// What PrintOutput.cpp finds in the printing-dialogs module (dialogs/PrintDialogs.cpp), loaded on
// first use: its file name and the two entry points, by name and type.
#include "PrintOutput.h"

#define AMPORA_PRINT_WITH_DIALOG ampora_print_with_dialog
#define AMPORA_PREVIEW ampora_preview

namespace VKPrint::Module {
constexpr const char *FileName = "libampora_print_dialogs.so";
constexpr const char *PrintName = "ampora_print_with_dialog";
constexpr const char *PreviewName = "ampora_preview";
// What the print entry point returns when the user chose to print to a file: nothing is printed
// yet, *error holds the file's name, and the caller writes the file the way every file is written.
constexpr int ToFile = 100;
using PrintFn = int (*)(QWidget *parent, const QString *title, const RenderFn *render, QString *error, int orientation,
                        const PrintDialogResponder *responder, const Words *words);
using PreviewFn = void (*)(QWidget *parent, const QString *title, const RenderFn *render, int orientation,
                           const PreviewResponder *responder);
} // namespace VKPrint::Module
