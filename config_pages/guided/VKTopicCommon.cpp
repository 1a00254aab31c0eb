/*
 * Shared helpers of the topic pages: the default option view of a field, the range hint text, and
 * the engineering store, which marks the recipe changed only when UMWriteRecValue returns 1.
 */
#include "VKTopicCommon.h"

#include "TVKRecipes.h"
#include "TVKValue.h"

TVKTopicView VKTopicView(const TVKValue *field, int count)
{
    TVKTopicView v;
    if (!field)
        return v;
    if (field->RecBinVal >= 1 && field->RecBinVal <= count)
        v.checked = field->RecBinVal;
    for (int code = 1; code <= count; ++code)
        v.enabled[code] = true;
    return v;
}

QString VKEditorHint(const TVKValue &p, long double max)
{
    return TVKValue::FormatGeneral(p.UMMin) + QStringLiteral(" - ") + TVKValue::FormatGeneral(max) + p.UM;
}

bool VKStoreEngineering(TVKRecipes &rec, TVKValue *p, double value)
{
    if (!p || p->UMWriteRecValue(value) != 1)
        return false;
    rec.VKChange(true);
    return true;
}
