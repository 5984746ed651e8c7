#pragma once
// The graph screen at the narrowest the main window allows: the legend and
// the "Graph Type" box whole inside the chart and usable, the axis labels
// inside the chart and apart, none under the dots button, for lines and
// bars. The tests at the scales of 1 and 2 share it.

#include "screensfixture.h"

#include "screens/graphs/graphform.h"
#include "support/postedevents.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

// The sample wage library where the program looks for it first: the
// "platform" folder beside the program folder.
inline void InstallSampleWageLibrary(const TestFolder& folder)
{
    const QDir built(QStringLiteral(ZENTRIMO_LIBRARY_DIR "/PL"));
    const QString target = folder.PathOf(QStringLiteral("platform/PL"));
    QDir().mkpath(target);
    for (const QString& file : built.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(built.filePath(file), target + QLatin1Char('/') + file));
}

inline void ExpectTheGraphFitsTheNarrowestWindow(TMainForm& mainForm, TGraphForm& screen)
{
    mainForm.resize(mainForm.minimumSizeHint());
    DeliverPostedEvents();
    ASSERT_EQ(mainForm.width(), mainForm.minimumSizeHint().width());
    const QRectF chart(screen.Chart1->rect());
    for (QRadioButton* kind : {screen.VerticalBarItem, screen.LineItem}) {
        SCOPED_TRACE(kind->text().toStdString());
        // The box is there to be clicked.
        QTest::mouseClick(kind, Qt::LeftButton, {}, kind->rect().center());
        DeliverPostedEvents();
        ASSERT_TRUE(kind->isChecked());
        const TGraphLayout layout = screen.Chart1->Layout();
        EXPECT_EQ(layout.Legend().isEmpty(), false);
        EXPECT_TRUE(chart.contains(layout.Legend())) << "the legend is whole";
        const QRectF box(screen.GraphTypeRG->geometry());
        EXPECT_TRUE(layout.Legend().contains(box)) << "the Graph Type box lies in the legend";
        for (QRadioButton* item : {screen.LineItem, screen.VerticalBarItem})
            EXPECT_TRUE(screen.GraphTypeRG->rect().contains(item->geometry())) << item->text().toStdString();

        std::vector<QRectF> labels;
        for (const auto* axis : {&layout.XLabels(), &layout.YLabels()})
            for (const TAxisLabel& label : *axis)
                labels.push_back(label.rect);
        EXPECT_GE(layout.XLabels().size(), 3u);
        // The dots button hides none: the lowest level keeps its label.
        ASSERT_FALSE(screen.model.picture.xLabels.empty());
        EXPECT_EQ(layout.XLabels().front().value, screen.model.picture.xLabels.front());
        EXPECT_GE(layout.YLabels().size(), 3u);
        const QRectF button(screen.OesButton->isVisible() ? QRectF(screen.OesButton->geometry()) : QRectF());
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_TRUE(chart.contains(labels[i]));
            EXPECT_FALSE(labels[i].intersects(layout.Legend()));
            EXPECT_FALSE(labels[i].intersects(button)) << "the dots button covers a label";
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels[i].intersects(labels[j])) << "labels " << i << " and " << j << " overlap";
        }
        EXPECT_FALSE(layout.BottomTitleRect().intersects(button));
    }
}
