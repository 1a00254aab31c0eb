#pragma once
// Wait box shown during searches, going on line and transfers; long operations poll bCancel.
#include <QString>
#include <atomic>

class TFormWait2;
extern TFormWait2 *FormWait2;

// Cancel flag of the wait box, readable where no box exists (tests, tools).
extern std::atomic<bool> VKWaitCancel;
void VKWaitShow(const QString &text);   // shows FormWait2 when it exists; clears the cancel flag
void VKWaitHide();
