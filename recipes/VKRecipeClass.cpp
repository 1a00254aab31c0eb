#include "VKRecipeClass.h"

#include "TVKRecipeFile.h"
#include "TVKRecipes.h"
#include "VK47VK64BuiltIn.h"
#include "VK64Sizes.h"

#include <cmath>

namespace {

namespace R = VK64Sizes;

// The class is known before any of these is called, so the casts below cannot miss.
template <class R>
bool saveAs(TVKRecipes &rec, const QString &fileName)
{
    return VKSave(static_cast<R &>(rec), fileName);
}

template <class R>
uint16_t readAs(TVKRecipes &rec, const QString &fileName)
{
    return VKLoad(static_cast<R &>(rec), fileName);
}

double decimalsFactor(const TVKValue &p) { return std::pow(10.0, p.RecUMDec()); }

// A VK64 file keeps the full scales of the set voltage and current, not the size indexes: the
// sizes (index and label) are found again from the scales. A current class holds several sizes;
// the one kept is the size in memory when it belongs to the class, else the class's largest, so
// no stored set current is over the editor's maximum. A scale of no size selects nothing.
void vk64SizesFromScale(TVKRecipesVK64 &rec)
{
    if (rec.SetVoltage) {
        int found = R::VK64VoltageSizeCount;
        for (int i = 0; i < R::VK64VoltageSizeCount; ++i)
            if (R::VK64VoltageSize(i).umMax == rec.SetVoltage->UMMax)
                found = i;
        rec.SetVoltageIdx = uint16_t(found);
        if (found < R::VK64VoltageSizeCount)
            rec.SetVoltageLabel = uint16_t(R::VK64VoltageSize(found).label);
    }
    if (rec.SetCurrent) {
        const auto inClass = [&rec](int i) {
            const R::TVK64CurrentSize s = R::VK64CurrentSize(i);
            return s.listed && s.fullScale * decimalsFactor(*rec.SetCurrent) == double(rec.SetCurrent->UMMax);
        };
        int found = inClass(rec.SetCurrentIdx) ? int(rec.SetCurrentIdx) : R::VK64CurrentSizeCount;
        if (found == R::VK64CurrentSizeCount)
            for (int i = 0; i < R::VK64CurrentSizeCount; ++i)
                if (inClass(i))
                    found = i;
        rec.SetCurrentIdx = uint16_t(found);
        if (found < R::VK64CurrentSizeCount)
            rec.SetCurrentLabel = uint16_t(R::VK64CurrentSize(found).sizeA);
    }
}

const VKRecipeClassOps vk47Ops{saveAs<TVKRecipesVK47>, readAs<TVKRecipesVK47>,
                               [](TVKRecipes &r) { VKLoadBuiltInVK47(static_cast<TVKRecipesVK47 &>(r)); }, nullptr};
const VKRecipeClassOps vk64Ops{saveAs<TVKRecipesVK64>, readAs<TVKRecipesVK64>,
                               [](TVKRecipes &r) { VKLoadBuiltInVK64(static_cast<TVKRecipesVK64 &>(r)); },
                               [](TVKRecipes &r) { vk64SizesFromScale(static_cast<TVKRecipesVK64 &>(r)); }};
const VKRecipeClassOps tableOps{saveAs<TVKRecipesSV3PH>, readAs<TVKRecipesSV3PH>, nullptr, nullptr};

} // namespace

VKRecipeClass VKRecipeClassOf(const TVKRecipes *rec)
{
    if (dynamic_cast<const TVKRecipesVK47 *>(rec))
        return VKRecipeClass::VK47;
    if (dynamic_cast<const TVKRecipesVK64 *>(rec))
        return VKRecipeClass::VK64;
    if (dynamic_cast<const TVKRecipesSV3PH *>(rec))
        return VKRecipeClass::TableDriven;
    return VKRecipeClass::Other;
}

bool VKIsVKFamily(const TVKRecipes *rec)
{
    const VKRecipeClass c = VKRecipeClassOf(rec);
    return c == VKRecipeClass::VK47 || c == VKRecipeClass::VK64;
}

const VKRecipeClassOps *VKRecipeOpsOf(const TVKRecipes &rec)
{
    switch (VKRecipeClassOf(&rec)) {
    case VKRecipeClass::VK47: return &vk47Ops;
    case VKRecipeClass::VK64: return &vk64Ops;
    case VKRecipeClass::TableDriven: return &tableOps;
    case VKRecipeClass::Other: break;
    }
    return nullptr;
}
