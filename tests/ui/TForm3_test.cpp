#include "ui/TForm3.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QString committedDivisionFile = QStringLiteral(QUORVANT_SOURCE_DIR "/resources/core/cityarea.txt");

QStringList reportedErrors;
void recordError(QWidget *, const QString &message) {
    reportedErrors.append(message);
}

class CityDialog : public ::testing::Test {
protected:
    void SetUp() override {
        reportedErrors.clear();
        savedReporter = TForm3::reportError;
        TForm3::reportError = recordError;
    }
    void TearDown() override { TForm3::reportError = savedReporter; }

    QTreeWidget *tree() const { return dialog.treeView(); }

    QTreeWidgetItem *group(const QString &name) const {
        const QList<QTreeWidgetItem *> found = tree()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    QTreeWidgetItem *city(const QString &groupName, const QString &name) const {
        QTreeWidgetItem *parent = group(groupName);
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        }
        return nullptr;
    }

    // What a click on the node's check box does, without the mouse.
    void clickCheckBox(QTreeWidgetItem *node) {
        TForm3::SetChecked(node, !TForm3::IsChecked(node));
        dialog.tvToggleCheckbox(node, true);
    }

    QStringList checkedCities(QTreeWidgetItem *parent) const {
        QStringList names;
        for (int i = 0; i < parent->childCount(); ++i) {
            if (TForm3::IsChecked(parent->child(i)))
                names.append(parent->child(i)->text(0));
        }
        return names;
    }

    QStringList allCities(QTreeWidgetItem *parent) const {
        QStringList names;
        for (int i = 0; i < parent->childCount(); ++i)
            names.append(parent->child(i)->text(0));
        return names;
    }

    TForm3 dialog{nullptr, committedDivisionFile};
    TForm3::ErrorReporter savedReporter = nullptr;
};

TEST_F(CityDialog, ControlsCarryTheirNamesAndCaptions) {
    EXPECT_EQ(dialog.windowTitle(), "请选择采集的城市");
    const std::pair<const char *, const char *> buttons[] = {{"ConfirmBtn", "确定"}, {"ClearBtn", "清空"}};
    for (const auto &[name, caption] : buttons) {
        auto *button = dialog.findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    }
    ASSERT_NE(dialog.findChild<QLabel *>("Label1"), nullptr);
    ASSERT_NE(dialog.findChild<QLabel *>("Label2"), nullptr);
    EXPECT_EQ(dialog.findChild<QTreeWidget *>("TreeView1"), tree());
}

TEST_F(CityDialog, TreeIsBuiltAtTheFirstShowOnly) {
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(dialog.getSelectedCity(true).isEmpty());

    dialog.show();
    ASSERT_EQ(tree()->topLevelItemCount(), 28);
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), "直辖市");
    EXPECT_EQ(allCities(tree()->topLevelItem(0)), (QStringList{"北京市", "天津市", "上海市", "重庆市"}));
    ASSERT_NE(group("广西"), nullptr);
    EXPECT_EQ(group("广西壮族自治区"), nullptr);
    for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
        EXPECT_FALSE(TForm3::IsChecked(*it));
        EXPECT_TRUE((*it)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_FALSE((*it)->flags() & Qt::ItemIsAutoTristate);
    }

    clickCheckBox(group("河北省"));
    dialog.findChild<QPushButton *>("ConfirmBtn")->click();
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    EXPECT_EQ(tree()->topLevelItemCount(), 28);
    EXPECT_EQ(checkedCities(group("河北省")).size(), 11);
    EXPECT_TRUE(reportedErrors.isEmpty());
}

TEST_F(CityDialog, ProvinceTickReachesAllItsCitiesBothWays) {
    dialog.initCityTreeview();
    for (const char *name : {"直辖市", "河北省"}) {
        SCOPED_TRACE(name);
        QTreeWidgetItem *province = group(QString::fromUtf8(name));
        ASSERT_NE(province, nullptr);
        clickCheckBox(province);
        EXPECT_EQ(checkedCities(province), allCities(province));
        clickCheckBox(province);
        EXPECT_TRUE(checkedCities(province).isEmpty());
        EXPECT_FALSE(TForm3::IsChecked(province));
    }
}

TEST_F(CityDialog, ProvinceFollowsItsCities) {
    dialog.initCityTreeview();
    QTreeWidgetItem *guangdong = group("广东省");
    ASSERT_NE(guangdong, nullptr);
    const QStringList cities = allCities(guangdong);
    ASSERT_EQ(cities.size(), 21);

    for (int i = 0; i < cities.size(); ++i) {
        clickCheckBox(guangdong->child(i));
        EXPECT_EQ(TForm3::IsChecked(guangdong), i == cities.size() - 1) << i;
    }

    clickCheckBox(city("广东省", "深圳市"));
    EXPECT_FALSE(TForm3::IsChecked(guangdong));
    QStringList others = cities;
    others.removeOne("深圳市");
    EXPECT_EQ(checkedCities(guangdong), others);

    // Ticking it again completes the province once more.
    clickCheckBox(city("广东省", "深圳市"));
    EXPECT_TRUE(TForm3::IsChecked(guangdong));
}

TEST_F(CityDialog, SelectedCitiesWithAndWithoutProvince) {
    dialog.initCityTreeview();
    clickCheckBox(group("河北省"));
    clickCheckBox(group("直辖市"));
    clickCheckBox(city("广西", "南宁市"));

    const QStringList withProvince = dialog.getSelectedCity(true);
    ASSERT_EQ(withProvince.size(), 4 + 11 + 1);
    EXPECT_EQ(withProvince.mid(0, 4), (QStringList{"北京市", "天津市", "上海市", "重庆市"}));
    EXPECT_EQ(withProvince.at(4), "河北省 石家庄市");
    EXPECT_EQ(withProvince.at(14), "河北省 衡水市");
    EXPECT_EQ(withProvince.last(), "广西 南宁市");

    const QStringList alone = dialog.getSelectedCity(false);
    ASSERT_EQ(alone.size(), withProvince.size());
    EXPECT_EQ(alone.at(4), "石家庄市");
    EXPECT_EQ(alone.at(14), "衡水市");
    EXPECT_EQ(alone.last(), "南宁市");
}

TEST_F(CityDialog, ClearUnticksEveryNode) {
    dialog.initCityTreeview();
    clickCheckBox(group("直辖市"));
    clickCheckBox(group("河北省"));
    clickCheckBox(city("广西", "南宁市"));
    dialog.findChild<QPushButton *>("ClearBtn")->click();
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        EXPECT_FALSE(TForm3::IsChecked(*it)) << (*it)->text(0).toStdString();
    EXPECT_TRUE(dialog.getSelectedCity(true).isEmpty());
}

TEST_F(CityDialog, MissingListLeavesOnlyTheMunicipalitiesAndReportsOnce) {
    QTemporaryDir folder;
    const QString missing = folder.filePath("cityarea.txt");
    TForm3 lonely(nullptr, missing);
    lonely.show();
    ASSERT_EQ(reportedErrors.size(), 1);
    EXPECT_TRUE(reportedErrors.first().contains(QDir::toNativeSeparators(missing)));
    ASSERT_EQ(lonely.treeView()->topLevelItemCount(), 1);
    EXPECT_EQ(lonely.treeView()->topLevelItem(0)->childCount(), 4);

    lonely.hide();
    lonely.show();
    EXPECT_EQ(reportedErrors.size(), 1);
    EXPECT_EQ(lonely.treeView()->topLevelItemCount(), 1);
}

// Mouse and keyboard go through the tree widget itself.
class CityDialogInput : public CityDialog {
protected:
    void SetUp() override {
        CityDialog::SetUp();
        dialog.show();
    }

    QPoint checkBoxCentre(QTreeWidgetItem *node) const {
        tree()->scrollToItem(node);
        QStyleOptionViewItem option;
        option.initFrom(tree()->viewport());
        option.rect = tree()->visualItemRect(node);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = node->text(0);
        return tree()
            ->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree())
            .center();
    }

    QPoint labelEnd(QTreeWidgetItem *node) const {
        tree()->scrollToItem(node);
        const QRect row = tree()->visualItemRect(node);
        return {row.right() - 4, row.center().y()};
    }

    void click(QPoint position) {
        QWidget *viewport = tree()->viewport();
        const QPointF local(position);
        const QPointF global(viewport->mapToGlobal(position));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }

    void pressSpaceOn(QTreeWidgetItem *node) {
        tree()->setCurrentItem(node);
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(tree(), &space);
    }
};

TEST_F(CityDialogInput, ClickOnACheckBoxCascades) {
    QTreeWidgetItem *hebei = group("河北省");
    click(checkBoxCentre(hebei));
    ASSERT_TRUE(TForm3::IsChecked(hebei));
    EXPECT_EQ(checkedCities(hebei), allCities(hebei));

    hebei->setExpanded(true);
    click(checkBoxCentre(city("河北省", "唐山市")));
    EXPECT_FALSE(TForm3::IsChecked(hebei));
    EXPECT_EQ(checkedCities(hebei).size(), 10);
}

TEST_F(CityDialogInput, ClickBesideTheCheckBoxChangesNothing) {
    QTreeWidgetItem *hebei = group("河北省");
    clickCheckBox(city("河北省", "石家庄市"));
    click(labelEnd(hebei));
    EXPECT_FALSE(TForm3::IsChecked(hebei));
    EXPECT_EQ(checkedCities(hebei), QStringList{"石家庄市"});
    EXPECT_EQ(tree()->currentItem(), hebei);
}

TEST_F(CityDialogInput, SpaceTogglesOnlyThatNode) {
    QTreeWidgetItem *hebei = group("河北省");
    pressSpaceOn(hebei);
    EXPECT_TRUE(TForm3::IsChecked(hebei));
    EXPECT_TRUE(checkedCities(hebei).isEmpty());

    clickCheckBox(group("直辖市"));
    pressSpaceOn(city("直辖市", "北京市"));
    EXPECT_FALSE(TForm3::IsChecked(city("直辖市", "北京市")));
    EXPECT_TRUE(TForm3::IsChecked(group("直辖市")));
}

} // namespace
