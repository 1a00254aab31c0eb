/*
 * Keeps the wait box's cancel flag: showing only clears it, and hiding does nothing.
 */
#include "VKWait.h"
TFormWait2 *FormWait2 = nullptr;
std::atomic<bool> VKWaitCancel{false};
void VKWaitShow(const QString &) { VKWaitCancel = false; }
void VKWaitHide() {}
