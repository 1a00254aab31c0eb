#pragma once
// All fixed unit words, one header per family.
#include "VKUnitWordsTalixC.h"
#include "VKUnitWordsTalixM.h"
#include "VKUnitWordsTalixPC.h"
#include "VKUnitWordsVK58.h"
