#include "VKRecipeClass.h"

#include "TVKRecipeFile.h"
#include "TVKRecipes.h"
#include "VK47VK64BuiltIn.h"

namespace {

// The class is known before any of these is called, so the casts below cannot miss.
template <class R>
bool saveAs(TVKRecipes &rec, const QString &fileName)
{
    return VKSave(static_cast<R &>(rec), fileName);
}

template <class R>
uint16_t readAs(TVKRecipes &rec, const QString &fileName)
{
    return VKRead(static_cast<R &>(rec), fileName);
}

const VKRecipeClassOps vk47Ops{saveAs<TVKRecipesVK47>, readAs<TVKRecipesVK47>,
                               [](TVKRecipes &r) { VKLoadBuiltInVK47(static_cast<TVKRecipesVK47 &>(r)); }};
const VKRecipeClassOps vk64Ops{saveAs<TVKRecipesVK64>, readAs<TVKRecipesVK64>,
                               [](TVKRecipes &r) { VKLoadBuiltInVK64(static_cast<TVKRecipesVK64 &>(r)); }};
const VKRecipeClassOps tableOps{saveAs<TVKRecipesSV3PH>, readAs<TVKRecipesSV3PH>, nullptr};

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
