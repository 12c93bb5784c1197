/*
 * Hands each part request to the package under the kind's type number, and turns an item's stored
 * password into its content key with the package options' pass phrase.
 */
#include "KindStorage.h"

#include "store/Ciphers.h"
#include "store/Package.h"

namespace nw {

Outcome KindStorageBase::LoadPart()
{
    return package_.loadTypePartOnce(type_);
}

XmlPart& KindStorageBase::part()
{
    return package_.LoadTypePart(type_);
}

XmlPart* KindStorageBase::partIfLoaded()
{
    return package_.loadedTypePart(type_);
}

QString KindStorageBase::keyText(const TNodeData& item) const
{
    return DecipherPassword(item.Password, package_.options().passPhrase);
}

} // namespace nw
