#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

// "TForm5", the settings dialog "参数设置" (names: docs/glossary.md): the Tencent
// Maps key and the de-duplication rule.
// It lives as long as the program and is only shown and hidden; the run reads the
// live values from its controls. app/app.ini under the working folder carries the
// values from one start to the next and is written only by Save.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);

    QLineEdit *keyEdit() const { return m_keyEdit; }
    QRadioButton *radioButton3() const { return m_radioButton3; }
    QRadioButton *radioButton4() const { return m_radioButton4; }
    QString settingsFile() const;

    void saveBtnClick();
    void Label7Click();

    // Where the key-registration guide lives.
    static const char *const keyGuideUrl;

private:
    void buildControls();
    void FormCreate();

    QString m_settingsFolder;
    QLineEdit *m_keyEdit = nullptr;
    QRadioButton *m_radioButton3 = nullptr;
    QRadioButton *m_radioButton4 = nullptr;
};

// The default Tencent key shipped in defaults.ini beside the executable.
QString shippedDefaultKey();
