/*
 * Holds the editable copy of one printer slot between load and save. load replaces the whole copy
 * from the stored settings, the dialog changes it through fields(), and save writes it back under
 * the slot's key names once refusal has passed every text. Profiles take a second path:
 * loadProfile overwrites part of the copy without touching the slot's stored keys, so a loaded
 * profile takes effect only after save, while createProfile stores the copy as a new profile.
 */
#include "printing/PrinterSettingsEditor.h"

#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/CharSubstitutions.h"
#include "printing/PrinterSlot.h"

namespace {
const QString kSection = QStringLiteral("DRUCKER");

// Text that is no number or lies outside low..high gives the fallback, not the nearest limit: with
// 1, 2, 1 a stored "3" becomes 1, and " 2 " stays 2.
int numberIn(const QString& text, int low, int high, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= low && v <= high ? v : fallback;
}
} // namespace

// LoadPrinterSlot maps a slot outside 1..3 to 1 as well, so load and save address the same keys.
PrinterSettingsEditor::PrinterSettingsEditor(Session& session, int slot)
    : m_session(session), m_slot(slot >= 1 && slot <= 3 ? slot : 1) {}

QString PrinterSettingsEditor::key(const char* name) const {
    return PrinterSlot::key(QLatin1String(name), m_slot);
}

QString PrinterSettingsEditor::logoText(int number) {
    return number <= 0 ? QStringLiteral("kein") : QString::number(number);
}

void PrinterSettingsEditor::load() {
    const PrinterSlot s = LoadPrinterSlot(*m_session.settings, m_slot);
    Fields f;
    f.cut = s.cutter;
    f.draw = s.cashDraw;
    f.font = s.font;
    f.titleFont = s.titleFont;
    f.initializes = s.initializes;
    f.linefeed = s.linefeed;
    f.paper = s.paper;
    // Both key codes must be set, the same test RawDocument::logo makes before printing. A slot
    // with just one of them is shown as a stored image. The fields of the kind not chosen keep the
    // defaults of Fields.
    if (!s.epsonLogo1.isEmpty() && !s.epsonLogo2.isEmpty()) {
        f.logoKind = LogoKind::PrinterGraphics;
        f.logoCode1 = s.epsonLogo1;
        f.logoCode2 = s.epsonLogo2;
        f.logoWidth = numberIn(s.epsonLogoX, 1, 2, 1);
        f.logoHeight = numberIn(s.epsonLogoY, 1, 2, 1);
    } else {
        f.logoKind = LogoKind::StoredImage;
        // "kein" is not a number and becomes 0 here, which logoText turns back into "kein" when
        // saving.
        f.logoNumber = numberIn(s.bonLogo, 0, 255, 0);
        f.logoPrintMode = numberIn(s.bonLogoModus, 0, 3, 3);
    }
    // The copy is replaced as a whole, so edits that were not saved are lost.
    m_fields = f;
}

QStringList PrinterSettingsEditor::profileNames() const {
    return PrinterProfiles(*m_session.settings).names();
}

void PrinterSettingsEditor::clearForProfile() {
    m_fields.cut.clear();
    m_fields.draw.clear();
    m_fields.initializes.clear();
    m_fields.linefeed.clear();
    m_fields.paper.clear();
    m_fields.logoNumber = 0;
}

bool PrinterSettingsEditor::loadProfile(const QString& name) {
    PrinterProfiles profiles(*m_session.settings);
    // Tested before anything is cleared, so an unknown name leaves the current fields untouched.
    if (name.trimmed().isEmpty() || !profiles.exists(name))
        return false;
    clearForProfile();
    m_fields.cut = profiles.read(name, QStringLiteral("Cutter"));
    m_fields.draw = profiles.read(name, QStringLiteral("CashDraw"));
    // The profile does replace both fonts, although clearForProfile keeps them. Logo kind, key
    // codes and magnification stay as they were, and the logo number remains at the 0 set by
    // clearing.
    m_fields.font = profiles.read(name, QStringLiteral("Font"));
    m_fields.titleFont = profiles.read(name, QStringLiteral("TitleFont"));
    m_fields.initializes = profiles.read(name, QStringLiteral("Initializes"));
    m_fields.linefeed = profiles.read(name, QStringLiteral("Linefeed"));
    m_fields.paper = profiles.read(name, QStringLiteral("Paper"));
    return true;
}

QString PrinterSettingsEditor::refusal() const {
    const Fields& f = m_fields;
    for (const QString& v : {f.cut, f.draw, f.font, f.titleFont, f.initializes, f.linefeed, f.paper,
                             f.logoCode1, f.logoCode2}) {
        // Section and key are fixed harmless names, so the answer depends on the value alone. The
        // first refused value in the list decides the sentence shown.
        const QString why = SettingsStore::refusal(kSection, QStringLiteral("x"), v);
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

QString PrinterSettingsEditor::substitutionNote() const {
    return CharSubstitutions::fromSettings(*m_session.settings).problem();
}

PrinterSettingsEditor::SaveResult PrinterSettingsEditor::save() {
    SettingsStore& settings = *m_session.settings;
    const Fields& f = m_fields;
    // Nothing is written when one field cannot be stored, so the slot never ends up half saved.
    const QString why = refusal();
    if (!why.isEmpty()) {
        if (m_session.prompts)
            m_session.prompts->inform(QStringLiteral("Drucker - Einstellungen"), why,
                                      PromptService::Icon::Warning);
        return SaveResult::Refused;
    }
    bool ok = true;
    auto put = [&](const char* name, const QString& value) {
        // The write stands left of && so that it still runs after an earlier key has failed; with
        // ok first, the remaining keys would be skipped. Once false, ok stays false.
        ok = settings.writeConfigValue(kSection, key(name), value) && ok;
    };
    put("Cutter", f.cut);
    put("CashDraw", f.draw);
    put("Font", f.font);
    put("TitleFont", f.titleFont);
    put("Initializes", f.initializes);
    put("Linefeed", f.linefeed);
    put("Paper", f.paper);
    // Each kind also resets the keys of the other. Old key codes left beside a stored image number
    // would win, because load and RawDocument::logo look at them first.
    if (f.logoKind == LogoKind::StoredImage) {
        put("BonLogo", logoText(f.logoNumber));
        put("BonLogoModus", QString::number(f.logoPrintMode));
        put("EpsonLogo1", QString());
        put("EpsonLogo2", QString());
    } else {
        put("BonLogo", QStringLiteral("0"));
        put("BonLogoModus", QStringLiteral("3"));
        put("EpsonLogo1", f.logoCode1);
        put("EpsonLogo2", f.logoCode2);
    }
    put("EpsonLogoX", QString::number(f.logoWidth));
    put("EpsonLogoY", QString::number(f.logoHeight));
    // The commit runs even when a key failed, and the result is Saved only if every write and the
    // commit succeeded.
    ok = settings.commitConfig() && ok;
    if (m_session.prompts) {
        if (ok)
            m_session.prompts->inform(QStringLiteral("Drucker - Einstellungen"),
                                      QStringLiteral("Ihre Daten wurden erfolgreich gespeichert!"));
        else
            m_session.prompts->inform(
                QStringLiteral("Drucker - Einstellungen"),
                QStringLiteral("Die Einstellungen konnten nicht gespeichert werden."),
                PromptService::Icon::Error);
    }
    return ok ? SaveResult::Saved : SaveResult::Failed;
}

PrinterProfiles::CreateResult PrinterSettingsEditor::createProfile(const QString& name) {
    PrinterProfiles profiles(*m_session.settings);
    const Fields& f = m_fields;
    const auto result =
        profiles.create(name, {{QStringLiteral("Cutter"), f.cut},
                               {QStringLiteral("CashDraw"), f.draw},
                               {QStringLiteral("Font"), f.font},
                               {QStringLiteral("TitleFont"), f.titleFont},
                               {QStringLiteral("Initializes"), f.initializes},
                               {QStringLiteral("Linefeed"), f.linefeed},
                               {QStringLiteral("Paper"), f.paper},
                               {QStringLiteral("BonLogo"), logoText(f.logoNumber)}});
    // Reloading shows what was really stored under the new name. It also sets the logo number to
    // 0, since loadProfile does not read "BonLogo" back.
    if (result == PrinterProfiles::CreateResult::Created)
        loadProfile(name.trimmed());
    // create returns only the kind of failure, so the sentence for the user is worked out again
    // from the same fields. The other results are left to the caller to report.
    if (result == PrinterProfiles::CreateResult::InvalidValue && m_session.prompts)
        m_session.prompts->inform(QStringLiteral("Drucker - Einstellungen"), refusal(),
                                  PromptService::Icon::Warning);
    return result;
}
