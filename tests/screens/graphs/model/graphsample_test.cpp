// The salary dots of a known pair of areas in the sample data the build
// generates: Chicago (Cook County, in the Chicago-Naperville-Elgin MSA)
// and Los Angeles (Los Angeles County, in the Los Angeles-Long Beach-
// Anaheim MSA). The figures below were computed from the public OES data
// the sample comes from (data/oes/oes_wages.csv, areas 16980 and 31080),
// not with the program: of the detailed and broad occupations, each SOC
// once, both areas publish a mean for 680; the straight-line fit of
// Chicago's means on Los Angeles' leaves a root mean square residual of
// 22.4108 % of Chicago's mean, 61,690.34, whose population standard
// deviation is 34,412.10.

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "platform/volumes.h"
#include "screens/graphs/model/graphmodel.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "support/samplecities.h"
#include "support/testfolder.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

namespace {

class SampleGraph : public testing::Test {
protected:
    SampleGraph()
    {
        UseTestVolumes(QList<Volume>{});
        folder.CopySampleData();
        InitializeMardoDataUnit();
        StartAreaDatabase();
        session->LibraryFolder = QStringLiteral(ZENTRIMO_LIBRARY_DIR "/");
        BaseCityRec = StoredCity(QStringLiteral("Chicago, Illinois"));
        DestCityRec = StoredCity(QStringLiteral("Los Angeles, California"));
        EXPECT_TRUE(LoadOesAreaIndex());
    }
    ~SampleGraph() override
    {
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
        UseTestVolumes(std::nullopt);
    }
    TGraphModel Draw(int kind)
    {
        graphState->GraphKind = kind;
        TGraphModel model;
        model.ComputeBaseLevels();
        model.DrawGraph(false);
        return model;
    }

    TestFolder folder;
    TRunState<TGraphState> graphState;
    TRunState<TPrevWageSession> session;
};

TEST_F(SampleGraph, ChicagoAgainstLosAngeles)
{
    // Graph 4 keeps every occupation both areas publish: Los Angeles'
    // mean across, Chicago's up.
    const TGraphModel model = Draw(gkBaseVsDest);
    const std::vector<TSalaryDot>& dots = model.picture.dots.dots;
    ASSERT_EQ(dots.size(), 680u);
    struct Dot {
        int soc;
        double x, y;
    };
    // Chief Executives, General and Operations Managers, Advertising and
    // Promotions Managers: the first three SOC numbers.
    const Dot first[] = {{111011, 248030, 234530}, {111021, 141460, 133940}, {112011, 133670, 124720}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(model.picture.dots.GraphPoints[i].Soc, first[i].soc);
        EXPECT_DOUBLE_EQ(dots[i].x, first[i].x);
        EXPECT_DOUBLE_EQ(dots[i].y, first[i].y);
        EXPECT_EQ(dots[i].radius, 1200);
    }
    EXPECT_EQ(model.picture.dots.GraphPoints[0].City, QStringLiteral("Cook County, Illinois"));

    EXPECT_NEAR(RegressionErrorPct(dots), 22.41077, 1e-4);
    EXPECT_EQ(int(std::nearbyint(RegressionErrorPct(dots) * 100)), 2241);
    const TDotSums& sums = model.picture.dots.sums;
    EXPECT_NEAR(sums.sum / sums.count, 61690.338235, 1e-5);
    // The vertical axis reaches the dots' mean plus twice their deviation
    // when no line goes higher.
    double highestLine = 0;
    for (const std::vector<double>& y : model.picture.y)
        for (double v : y)
            highestLine = std::max(highestLine, v);
    EXPECT_NEAR(model.picture.yMaximum, std::max(130514.530768, highestLine), 1e-4);
    EXPECT_EQ(model.RelStatCity, QStringLiteral("Chicago, Illinois"));
    EXPECT_EQ(OesAreaDisplayName(), QStringLiteral("Chicago-Naperville-Elgin, IL-IN-WI"));
}

TEST_F(SampleGraph, TheBalanceOfGraphZero)
{
    // Each city keeps as many occupations above the line its salary
    // equation draws through the national wages as below it.
    const TGraphModel model = Draw(gkSalary);
    ASSERT_GT(model.DotCount(), 100);
    const int us = MardoData->countries->USIdx;
    for (const TCityDataRec* city : {&BaseCityRec, &DestCityRec}) {
        const QColor color = city == &BaseCityRec ? QColor(255, 0, 0) : QColor(0, 0, 255);
        int above = 0;
        int below = 0;
        for (size_t i = 0; i < model.picture.dots.dots.size(); ++i) {
            if (model.picture.dots.GraphPoints[i].Color != color)
                continue;
            const TSalaryDot& dot = model.picture.dots.dots[i];
            ++(dot.y >= CityValue(*city, LevelOfSalary(dot.x), us, dot.x) ? above : below);
        }
        EXPECT_GT(above, 20) << city->city.Text().toStdString();
        EXPECT_EQ(above, below) << city->city.Text().toStdString();
    }
}

} // namespace
