#pragma once

#include "export/ExportCoordinates.h"
#include "export/ListingExport.h"
#include "store/KeyUsage.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class SessionKeyUse;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;

// "TForm5", the settings dialog "参数设置" (names: docs/glossary.md): the Tencent
// Maps keys (with today's use of each), the AMap key and security code, the
// Tianditu keys, the de-duplication rule and what exports write.
// It lives as long as the program and is only shown and hidden; the main window
// passes its keys and de-duplication rule on to the run as they change.
// app/app.ini under the working folder carries the values from one start to the
// next and is written only by Save.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);

    QLineEdit *keyEdit() const { return m_keyEdit; }
    // Requests a second each key may make at most; 0 for what its service allows.
    double keyRateCap() const;
    QLineEdit *amapKeyEdit() const { return m_amapKeyEdit; }
    QLineEdit *amapSecurityCodeEdit() const { return m_amapSecurityCodeEdit; }
    QLineEdit *tiandituKeyEdit() const { return m_tiandituKeyEdit; }
    // The store whose key counts the dialog shows; the store of this process unless set.
    void setDatabasePath(const QString &path) { m_databasePath = path; }
    // What the runs of this process counted and were told of each key, for the
    // figures the store does not hold yet (or ever, under the simulator).
    void setSessionKeyUse(const SessionKeyUse *session) { m_session = session; }
    // Today's requests and refusals of each Tencent key, and what the service last
    // stated it has left today: the store's figures and this process's, as the run
    // summary shows them. The store is read on a pool thread through a connection
    // of its own, so a store that does not answer never holds the dialog up; the
    // text says "正在读取…" until the answer comes (keyUsageShown).
    void refreshKeyUsage();
    QRadioButton *radioButton3() const { return m_radioButton3; }
    QRadioButton *radioButton4() const { return m_radioButton4; }
    // "导出坐标": the coordinates exports add; nothing for none.
    std::optional<CoordinateOutput> exportCoordinates() const;
    void setExportCoordinates(std::optional<CoordinateOutput> coordinates);
    // "CSV 文件": the form "导出到CSV" writes, for a spreadsheet or for an import.
    CsvForm csvForm() const;
    void setCsvForm(CsvForm form);
    QString settingsFile() const;

    // Under the simulator Save keeps the values for this session only: the
    // simulator's key must never reach a real run.
    void setSimulated(bool simulated) { m_simulated = simulated; }

    void saveBtnClick();
    // "取消": hides the dialog without saving, its controls back as they were when it opened.
    void cancelBtnClick();
    void Label7Click();

    // Where the key-registration guide lives.
    static const char *const keyGuideUrl;

    void setVisible(bool visible) override;

Q_SIGNALS:
    // The key-use text is filled in with the store's answer, or says it could not be read.
    void keyUsageShown();

private:
    // What the controls hold.
    struct Values {
        QString tencentKeys, amapKey, amapSecurityCode, tiandituKeys;
        bool dedupByPhone = false;
        int coordinatesIndex = 0;
        int csvFormIndex = 0;
        QString storeUrl;
        double keyRateCap = 0;
    };
    Values values() const;
    void setValues(const Values &values);

    void showKeyUsage(const QStringList &keys, const QList<KeyDayUse> &stored, const QString &failure);
    void buildControls();
    void fitWrappedLabels();
    void FormCreate();

    QString m_settingsFolder;
    QLineEdit *m_keyEdit = nullptr;
    QDoubleSpinBox *m_keyRateSpin = nullptr;
    QLineEdit *m_amapKeyEdit = nullptr;
    QLineEdit *m_amapSecurityCodeEdit = nullptr;
    QLineEdit *m_tiandituKeyEdit = nullptr;
    QLabel *m_keyUsage = nullptr;
    QString m_databasePath;
    const SessionKeyUse *m_session = nullptr;
    int m_keyUsageReads = 0; // raised by each read: only the latest one's answer is shown
    QRadioButton *m_radioButton3 = nullptr;
    QRadioButton *m_radioButton4 = nullptr;
    QComboBox *m_coordinatesBox = nullptr;
    QComboBox *m_csvFormBox = nullptr;
    QLineEdit *m_storeUrlEdit = nullptr; // [store] url
    bool m_simulated = false;
    Values m_opened; // as the dialog was opened, for 取消
};

// The default Tencent key shipped in defaults.ini beside the executable.
QString shippedDefaultKey();
