#pragma once
#include <QString>
#include <QStringList>

#include <memory>

// Stand-in for the signing-device component installed beside the till. The till signs nothing
// through it: it creates the component's three objects when the program starts and when the
// back office opens, and tells the component to unload when the register or the office exits.
class TseComponent {
public:
    // Programmatic identifiers of the three objects, in the order they are created.
    static QStringList objectIds();

    // Creates the three objects (signing device, encoder, QR code) in their order. Each call
    // gives a new component; the caller replaces the session's reference with it.
    static std::shared_ptr<TseComponent> create();

    // The identifiers of the objects this component holds, in creation order.
    QStringList objects() const { return m_objects; }

    // Tells the component to unload; the result is ignored by every caller.
    qint32 AtUnload();
    int unloadCount() const { return m_unloadCount; }

private:
    TseComponent() = default;

    QStringList m_objects;
    int m_unloadCount = 0;
};
