#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// One row of tbl_lieferanten: the key and the twelve texts a person types, each NULL when the
// column holds none (a row click fills only the fields whose column is not NULL).
struct Supplier {
    // In the order of the import window's column choosers; the export writes the first eleven.
    enum Field {
        Firma,
        Kontaktperson,
        Telefon,
        Strasse,
        Plz,
        Ort,
        Land,
        Telefax,
        Email,
        Usid,
        KundenNr,
        Steuernummer,
    };
    static constexpr int kFieldCount = 12;

    qint64 id = 0;
    std::array<std::optional<QString>, kFieldCount> fields{};

    // The text of a field; "" for NULL.
    QString text(Field f) const { return fields[static_cast<size_t>(f)].value_or(QString()); }
    bool isNull(Field f) const { return !fields[static_cast<size_t>(f)].has_value(); }
    void set(Field f, const QString& value) { fields[static_cast<size_t>(f)] = value; }
    // "" becomes NULL: the import stores only the fields that are not empty.
    void setOrNull(Field f, const QString& value) {
        fields[static_cast<size_t>(f)] =
            value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }

    // The column of tbl_lieferanten of each field.
    static const QStringList& columns() {
        static const QStringList names = {
            QStringLiteral("Firma"),    QStringLiteral("Kontaktperson"),
            QStringLiteral("Telefon"),  QStringLiteral("STRASSE"),
            QStringLiteral("PLZ"),      QStringLiteral("ORT"),
            QStringLiteral("LAND"),     QStringLiteral("Telefax"),
            QStringLiteral("Email"),    QStringLiteral("USID"),
            QStringLiteral("KundenNr"), QStringLiteral("Steuernummer")};
        return names;
    }

    // The address as lists show it: "ORT, PLZ, STRASSE"; "" when street or town is NULL.
    QString addressText() const {
        if (isNull(Strasse) || isNull(Ort))
            return QString();
        return text(Ort) + QStringLiteral(", ") + text(Plz) + QStringLiteral(", ") + text(Strasse);
    }
};
