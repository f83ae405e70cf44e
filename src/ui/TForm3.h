#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "TForm3", the city selection dialog (names: docs/glossary.md): a two-level tree of provinces and their
// prefecture-level cities with a check box on each. It lives as long as the
// program and is only shown and hidden, so the ticks persist until exit. The run
// controller reads the ticked cities with getSelectedCity().
class TForm3 : public QDialog {
    Q_OBJECT

public:
    // divisionFile is the list the tree is built from; empty means cityarea.txt in
    // the data folder, looked up at the first show.
    explicit TForm3(QWidget *parent = nullptr, const QString &divisionFile = {});

    // Reports a file that cannot be read. Tests replace it so that nothing blocks.
    using ErrorReporter = void (*)(QWidget *parent, const QString &message);
    static ErrorReporter reportError;

    // Builds the tree on the first call; later calls keep it, ticks included.
    void initCityTreeview();

    // Spreads a changed tick: down to the children when the user clicked the node
    // (isClick), and up to the parent so that it is ticked exactly when all its
    // children are.
    void tvToggleCheckbox(QTreeWidgetItem *node, bool isClick);

    // The ticked cities in tree order. A municipality is given by its name; a city
    // of a province as "<province> <city>" when withProvince, else by its name.
    QStringList getSelectedCity(bool withProvince) const;
    // How many cities are ticked.
    int selectedCityCount() const;

    static bool IsChecked(const QTreeWidgetItem *node);
    // Sets the tick without spreading it.
    static void SetChecked(QTreeWidgetItem *node, bool checked);

    QTreeWidget *treeView() const { return TreeView1; }

Q_SIGNALS:
    // A tick changed; cityCount is what selectedCityCount() now gives.
    void selectionChanged(int cityCount);

public slots:
    void ConfirmBtnClick();
    void ClearBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void addGroupNode(const QString &name, const QStringList &cities);
    void TreeView1Click(QTreeWidgetItem *node);

    QString divisionFile;
    QLabel *Label1;
    QLabel *Label2;
    QTreeWidget *TreeView1;
    QPushButton *ConfirmBtn;
    QPushButton *ClearBtn;

    // The node under the last mouse release and its tick before the tree handled
    // the release: a changed tick afterwards means the click hit the check box.
    QTreeWidgetItem *releasedNode = nullptr;
    bool releasedNodeWasChecked = false;

    // Centred on the screen at the first show only; later shows keep where the user
    // moved it.
    bool centredOnce = false;
};
