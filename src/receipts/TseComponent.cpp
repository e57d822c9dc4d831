/*
 * Builds an object that holds three fixed identifiers and counts its unload calls.
 */
#include "receipts/TseComponent.h"

QStringList TseComponent::objectIds() {
    return {QStringLiteral("asigntsecom.tse"), QStringLiteral("asigntsecom.Base64"),
            QStringLiteral("asigntsecom.QrCode")};
}

std::shared_ptr<TseComponent> TseComponent::create() {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<TseComponent> tse(new TseComponent);
    for (const QString& id : objectIds())
        tse->m_objects.append(id);
    return tse;
}

qint32 TseComponent::AtUnload() {
    ++m_unloadCount;
    return 0;
}
