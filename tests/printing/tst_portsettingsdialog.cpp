/*
 * Drives the printer settings dialog through its widgets, looked up by object name, and checks
 * what it shows and what reaches the settings store and the profile file. Each test builds a fresh
 * TestHome, writes the settings it needs and then constructs the dialog, since the fields are
 * already filled once the constructor returns. Clicks on the dialog's buttons follow, and the
 * result is read back through the store, the profiles or the recorded prompts. The constructor's
 * number picks the printer slot: slots 2 and 3 add it to the key, as in "Paper3", while slot 1
 * uses the bare "Paper".
 */
#include "TestHome.h"
#include "foundation/FileUtil.h"
#include "printing/PrinterProfiles.h"
#include "printing/windows/PrinterSettingsDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

class TstPortSettingsDialog : public QObject {
    Q_OBJECT

    template <typename T> static T* find(QWidget* w, const char* name) {
        // findChild searches all descendants and gives null when either the name or the type
        // differs. Stopping the run here names the missing control, where a null pointer would
        // crash at the caller.
        T* child = w->findChild<T*>(QLatin1String(name));
        if (!child)
            qFatal("control %s not found", name);
        return child;
    }
    // Raw bytes of the profile file, so that a comparison before and after shows whether a refused
    // name touched it at all.
    static QByteArray printersIni(TestHome& t) {
        QByteArray b;
        FileUtil::readWholeFile(t.settings->path(SettingsStore::File::Printers), &b);
        return b;
    }

private slots:
    void opensWithTheSlotsSettings() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        PrinterProfiles(*t.settings).create("Epson TM88", {{"Paper", "80"}});
        PrinterProfiles(*t.settings).create("Star", {{"Paper", "58"}});
        // The suffix 2 ties these values to the slot opened below. Initializes2 and Paper2 are
        // left unwritten, so their fields must show the defaults "(27)(64)" and "76".
        t.settings->writeConfigValue("DRUCKER", "Cutter2", "(1)");
        t.settings->writeConfigValue("DRUCKER", "BonLogo2", "5");
        t.settings->writeConfigValue("DRUCKER", "BonLogoModus2", "1");
        PrinterSettingsDialog d(t.session, 2);
        // Children of a window that is not shown report isVisible() as false, so without this the
        // checks for hidden controls would pass for the wrong reason.
        d.show();
        QCOMPARE(d.objectName(), QStringLiteral("of_frmPortSettings"));
        QCOMPARE(d.windowTitle(), QStringLiteral(" Tarvel TSE ::: Drucker - Einstellungen"));
        QCOMPARE(d.windowModality(), Qt::ApplicationModal);
        QCOMPARE(find<QGroupBox>(&d, "fraDrucker")->title(),
                 QStringLiteral("Drucker-Einstellungen"));

        auto* profiles = find<QComboBox>(&d, "cboxBonprinter");
        QCOMPARE(profiles->count(), 2);
        QCOMPARE(profiles->itemText(1), QStringLiteral("Star"));
        // The profiles are listed, but none is selected: the fields hold the slot's own settings,
        // which need not match a profile.
        QCOMPARE(profiles->currentIndex(), -1);
        QCOMPARE(find<QLineEdit>(&d, "txtCut")->text(), QStringLiteral("(1)"));
        QCOMPARE(find<QLineEdit>(&d, "txtInitializes")->text(), QStringLiteral("(27)(64)"));
        QCOMPARE(find<QLineEdit>(&d, "txtPaper")->text(), QStringLiteral("76"));
        // As many entries as a byte has values; "kein" is one of them and stands for no logo.
        QCOMPARE(find<QComboBox>(&d, "ComboLogo")->count(), 256);
        QCOMPARE(find<QComboBox>(&d, "ComboLogo")->currentText(), QStringLiteral("5"));
        // The stored mode is the index in this list: BonLogoModus2 = 1 selects "doppelte Breite".
        QCOMPARE(find<QComboBox>(&d, "ComboLogoDruck")->currentText(),
                 QStringLiteral("doppelte Breite"));
        QCOMPARE(find<QComboBox>(&d, "ComboLogoWidth")->currentText(),
                 QStringLiteral("normale Breite"));
        // No graphics key codes are stored for this slot, so the stored-image option is the one
        // that opens.
        QVERIFY(find<QRadioButton>(&d, "optWindowsLogo")->isChecked());
        QVERIFY(find<QGroupBox>(&d, "fraWindowsLogo")->isEnabled());
        QVERIFY(!find<QGroupBox>(&d, "fraEpsonLogo")->isEnabled());
        QVERIFY(find<QAbstractButton>(&d, "cmdNewSettings")->isVisible());
        QVERIFY(!find<QAbstractButton>(&d, "cmdSaveNewSettings")->isVisible());
        QVERIFY(!find<QLineEdit>(&d, "txtNewPrinterName")->isVisible());

        // Every control a person uses has an accessible name.
        for (QWidget* w : d.findChildren<QWidget*>()) {
            // An editable QComboBox contains a line edit of its own, which findChildren returns
            // too. The accessible name belongs on the combo box, so a child of one may go without.
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                qobject_cast<QLineEdit*>(w))
                QVERIFY2(!w->accessibleName().isEmpty() || w->parent()->inherits("QComboBox"),
                         qPrintable(w->objectName()));
        }

        // The other logo option swaps the frames.
        find<QRadioButton>(&d, "optEpsonLogo")->click();
        QVERIFY(find<QGroupBox>(&d, "fraEpsonLogo")->isEnabled());
        QVERIFY(!find<QGroupBox>(&d, "fraWindowsLogo")->isEnabled());
    }

    void graphicsLogoOpensItsOption() {
        TestHome t;
        QVERIFY(t.ok());
        // For slot 1 these are the first and second key code, not the codes of slots 1 and 2. In
        // slot 2 the same pair is called EpsonLogo12 and EpsonLogo22.
        t.settings->writeConfigValue("DRUCKER", "EpsonLogo1", "32");
        t.settings->writeConfigValue("DRUCKER", "EpsonLogo2", "48");
        // 2 means double width. EpsonLogoY is not written, so the height below stays normal.
        t.settings->writeConfigValue("DRUCKER", "EpsonLogoX", "2");
        PrinterSettingsDialog d(t.session, 1);
        QVERIFY(find<QRadioButton>(&d, "optEpsonLogo")->isChecked());
        QCOMPARE(find<QLineEdit>(&d, "txtLogoCode2")->text(), QStringLiteral("48"));
        QCOMPARE(find<QComboBox>(&d, "ComboLogoWidth")->currentText(),
                 QStringLiteral("doppelte Breite"));
        QCOMPARE(find<QComboBox>(&d, "ComboLogoHeight")->currentText(),
                 QStringLiteral("normale Höhe"));
    }

    void loadProfileAndSave() {
        TestHome t;
        QVERIFY(t.ok());
        // The profile has no Initializes and no BonLogo, which shows what loading does with values
        // a profile lacks.
        PrinterProfiles(*t.settings)
            .create("Star", {{"Cutter", "(27)(100)(3)"}, {"Paper", "58"}, {"Font", "(1)"}});
        PrinterSettingsDialog d(t.session, 3);
        d.show();
        auto* profiles = find<QComboBox>(&d, "cboxBonprinter");
        profiles->setCurrentIndex(0);
        // A logo is picked before loading so that its return to "kein" is a visible change.
        find<QComboBox>(&d, "ComboLogo")->setCurrentIndex(9);
        find<QAbstractButton>(&d, "cmdLoadSettings")->click();
        QCOMPARE(find<QLineEdit>(&d, "txtCut")->text(), QStringLiteral("(27)(100)(3)"));
        QCOMPARE(find<QLineEdit>(&d, "txtPaper")->text(), QStringLiteral("58"));
        // A value missing from the profile empties the field; the slot's earlier "(27)(64)" does
        // not remain beside the profile's codes.
        QCOMPARE(find<QLineEdit>(&d, "txtInitializes")->text(), QString());
        QCOMPARE(find<QComboBox>(&d, "ComboLogo")->currentText(), QStringLiteral("kein"));
        QCOMPARE(profiles->currentText(), QStringLiteral("Star"));
        // Nothing saved until "speichern".
        QCOMPARE(t.settings->readConfigValue("DRUCKER", "Paper3"), QStringLiteral("76"));

        // Changes made after loading belong to the slot: saving takes what the fields hold, not
        // what the profile says.
        find<QLineEdit>(&d, "txtInitializes")->setText("(27)(64)(27)(116)(2)");
        find<QComboBox>(&d, "ComboLogoDruck")->setCurrentIndex(2);
        find<QAbstractButton>(&d, "cmdSave")->click();
        SettingsStore& s = *t.settings;
        QCOMPARE(s.readConfigValue("DRUCKER", "Paper3"), QStringLiteral("58"));
        QCOMPARE(s.readConfigValue("DRUCKER", "Cutter3"), QStringLiteral("(27)(100)(3)"));
        QCOMPARE(s.readConfigValue("DRUCKER", "Font3"), QStringLiteral("(1)"));
        QCOMPARE(s.readConfigValue("DRUCKER", "Initializes3"),
                 QStringLiteral("(27)(64)(27)(116)(2)"));
        // No logo is stored as the word "kein", not as the number 0.
        QCOMPARE(s.readConfigValue("DRUCKER", "BonLogo3"), QStringLiteral("kein"));
        QCOMPARE(s.readConfigValue("DRUCKER", "BonLogoModus3"), QStringLiteral("2"));
        // The key without a suffix is slot 1's, and saving slot 3 must leave it at its default.
        QCOMPARE(s.readConfigValue("DRUCKER", "Paper"), QStringLiteral("76"));
        QCOMPARE(
            t.prompts.texts(),
            QStringList{"Drucker - Einstellungen | Ihre Daten wurden erfolgreich gespeichert!"});
        QVERIFY(d.isVisible()); // stays open after saving

        find<QAbstractButton>(&d, "cmdCancel")->click();
        QVERIFY(!d.isVisible());
    }

    void newProfile() {
        TestHome t;
        QVERIFY(t.ok());
        PrinterProfiles(*t.settings).create("Epson TM88", {{"Paper", "80"}});
        PrinterSettingsDialog d(t.session, 1);
        d.show();
        auto* name = find<QLineEdit>(&d, "txtNewPrinterName");
        auto* saveNew = find<QAbstractButton>(&d, "cmdSaveNewSettings");
        // Switches to entry mode: the name field and its save button replace the profile list and
        // the "new" button.
        find<QAbstractButton>(&d, "cmdNewSettings")->click();
        QVERIFY(name->isVisible());
        QVERIFY(saveNew->isVisible());
        QVERIFY(!find<QComboBox>(&d, "cboxBonprinter")->isVisible());
        QVERIFY(!find<QAbstractButton>(&d, "cmdNewSettings")->isVisible());
        QCOMPARE(find<QLineEdit>(&d, "txtCut")->text(), QString()); // cleared for entry
        // The font is not emptied like the cut code but goes back to "(0)".
        QCOMPARE(find<QLineEdit>(&d, "txtFont")->text(), QStringLiteral("(0)"));

        const QByteArray before = printersIni(t);
        // A name of blanks counts as empty. The field is cleared as well, because a placeholder
        // shows only while there is no text.
        name->setText("   ");
        saveNew->click();
        QCOMPARE(name->placeholderText(),
                 QStringLiteral("Setzen Sie bitte die Name der Einstellungen ein!"));
        QVERIFY(name->styleSheet().contains("background"));
        QCOMPARE(name->text(), QString());
        // Differs from the existing "Epson TM88" only in case, which makes it the same profile.
        // The file stays as it was and entry mode stays open for another name.
        name->setText("epson TM88");
        saveNew->click();
        QCOMPARE(printersIni(t), before);
        QVERIFY(name->isVisible());

        find<QLineEdit>(&d, "txtCut")->setText("(29)(86)(1)");
        find<QLineEdit>(&d, "txtPaper")->setText("80");
        find<QComboBox>(&d, "ComboLogo")->setCurrentIndex(3);
        name->setText("Bixolon SRP");
        saveNew->click();
        PrinterProfiles profiles(*t.settings);
        QCOMPARE(profiles.names(), (QStringList{"Epson TM88", "Bixolon SRP"}));
        QCOMPARE(profiles.read("Bixolon SRP", "Cutter"), QStringLiteral("(29)(86)(1)"));
        QCOMPARE(profiles.read("Bixolon SRP", "BonLogo"), QStringLiteral("3"));
        QCOMPARE(profiles.read("Bixolon SRP", "Initializes"), QString());
        // After a successful save the list is back with the new profile selected.
        QCOMPARE(find<QComboBox>(&d, "cboxBonprinter")->currentText(),
                 QStringLiteral("Bixolon SRP"));
        QVERIFY(!name->isVisible());
        QVERIFY(find<QAbstractButton>(&d, "cmdNewSettings")->isVisible());
        // Both refusals were reported in the name field itself, not as message boxes.
        QVERIFY(t.prompts.asked.isEmpty());
    }

    // A code pasted together with the lines after it ("[GLOBAL]", "DBPath=...") once gave the
    // till a new database path and register number: the field drops the line breaks, and what
    // still cannot be stored (";", characters without a Windows-1252 byte) is refused.
    void pastedLinesNeverBecomeSettings() {
        TestHome t;
        QVERIFY(t.ok());
        SettingsStore& s = *t.settings;
        // Remembered before the paste, since the path differs with each test home.
        const QString dbPath = s.readConfigValue("GLOBAL", "DBPath");
        PrinterSettingsDialog d(t.session, 1);
        d.show();
        auto* cut = find<QLineEdit>(&d, "txtCut");
        cut->setText(QString());
        QApplication::clipboard()->setText("(29)(86)(66)(0)\r\n[GLOBAL]\r\nDBPath=/tmp/x\r\n"
                                           "KassenID=9");
        cut->setFocus();
        cut->paste();
        // The four lines are joined with nothing between them. As one line, "[GLOBAL]" and
        // "DBPath=" are merely text inside the value of Cutter and cannot start a section or a
        // key.
        QCOMPARE(cut->text(), QStringLiteral("(29)(86)(66)(0)[GLOBAL]DBPath=/tmp/xKassenID=9"));
        find<QAbstractButton>(&d, "cmdSave")->click();
        QCOMPARE(s.readConfigValue("GLOBAL", "DBPath"), dbPath);
        QCOMPARE(s.readConfigValue("GLOBAL", "KassenID"), QStringLiteral("1"));
        QCOMPARE(s.readConfigValue("DRUCKER", "Cutter"),
                 QStringLiteral("(29)(86)(66)(0)[GLOBAL]DBPath=/tmp/xKassenID=9"));

        // ";" would be cut off by the reader: refused with a message, nothing written.
        const QByteArray before = [&] {
            QByteArray b;
            FileUtil::readWholeFile(s.path(SettingsStore::File::Config), &b);
            return b;
        }();
        // Drops the success message of the save above, so that the count below covers the refusal
        // alone.
        t.prompts.asked.clear();
        cut->setText("(29);(86)");
        // A valid change next to the invalid one: the save must be refused as a whole, so Paper
        // keeps 76.
        find<QLineEdit>(&d, "txtPaper")->setText("80");
        find<QAbstractButton>(&d, "cmdSave")->click();
        QCOMPARE(t.prompts.asked.size(), 1);
        QVERIFY(t.prompts.askedContaining("\";\""));
        QCOMPARE(s.readConfigValue("DRUCKER", "Paper"), QStringLiteral("76"));
        QByteArray after;
        FileUtil::readWholeFile(s.path(SettingsStore::File::Config), &after);
        QCOMPARE(after, before);

        // A profile name with ";" is refused instead of reported as created and lost.
        find<QAbstractButton>(&d, "cmdNewSettings")->click();
        auto* name = find<QLineEdit>(&d, "txtNewPrinterName");
        name->setText("Epson; TM88");
        find<QAbstractButton>(&d, "cmdSaveNewSettings")->click();
        QVERIFY(name->placeholderText().contains("\";\""));
        QCOMPARE(PrinterProfiles(s).names(), QStringList());
    }

    // Special-character lists that do not fit together substitute nothing; the dialog says so.
    void unequalSubstitutionListsAreShown() {
        TestHome t;
        QVERIFY(t.ok());
        {
            // With the default lists the note stays hidden. The dialog is shown first, otherwise
            // the check would prove nothing.
            PrinterSettingsDialog d(t.session, 1);
            d.show();
            QVERIFY(!find<QLabel>(&d, "lblSonderzeichen")->isVisible());
        }
        // Two codes no longer match the number of entries in the other list, which keeps its
        // default.
        t.settings->writeConfigValue("BON", "SZCharcode", "142|132");
        PrinterSettingsDialog d(t.session, 1);
        d.show();
        auto* note = find<QLabel>(&d, "lblSonderzeichen");
        QVERIFY(note->isVisible());
        QVERIFY(note->text().contains("keine Sonderzeichen ersetzt"));
    }
};

// Widgets and the clipboard need a QApplication, which this macro creates.
QTEST_MAIN(TstPortSettingsDialog)
#include "tst_portsettingsdialog.moc"
