#pragma once
// Every family's polling thread and its global; their rows of the polling-thread table are in
// VKPolling.cpp.
#include "TPollingSV.h"
#include "TPollingTalixHPx.h"
#include "TPollingTalixPC.h"
#include "TPollingTalixZelx.h"
#include "TPollingTalixx.h"
#include "TPollingVK47.h"
#include "TPollingVK64.h"
