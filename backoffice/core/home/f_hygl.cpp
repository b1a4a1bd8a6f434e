/*
 * Builds the members page entirely in its constructor: two sections of buttons, then the links,
 * each tied to a TEntryId, while the runner goes to the base class.
 */
#include "backoffice/core/home/f_hygl.h"

using E = TEntryId;

TF_hygl::TF_hygl(TEntryRunner run, QWidget* parent)
    : THomePage(QStringLiteral("F_hygl1"), QStringLiteral("会员管理"), QColor(0xc2, 0x47, 0x7f), 4, true, std::move(run),
                parent)
{
    Section(0, "会员设置");
    AdvShapeButton1 = Button("AdvShapeButton1", "会员类型设置", "类", 0, 0, E::MemberTypes);
    AdvShapeButton2 = Button("AdvShapeButton2", "会员积分方案", "积", 0, 1, E::PointsSchemes);
    AdvShapeButton4 = Button("AdvShapeButton4", "会员基本信息", "会", 0, 2, E::Members);
    // Both ends must exist before an arrow joins them, as the members are null until Button
    // returns; the chain runs types, schemes, members.
    Arrow(AdvShapeButton1, AdvShapeButton2);
    Arrow(AdvShapeButton2, AdvShapeButton4);

    Section(1, "会员业务");
    AdvShapeButton5 = Button("AdvShapeButton5", "会员储值卡管理", "储", 1, 0, E::StoredValue);
    AdvShapeButton6 = Button("AdvShapeButton6", "会员积分管理", "分", 1, 1, E::Points);
    AdvShapeButton3 = Button("AdvShapeButton3", "会员计次管理", "次", 1, 2, E::ServiceCards);
    AdvShapeButton7 = Button("AdvShapeButton7", "会员消费统计", "统", 1, 3, E::MemberConsumption);

    Label1 = Link("Label1", "会员储值统计", E::StoredValueStatistics);
    Label2 = Link("Label2", "会员积分查询", E::PointsQuery);
    // Shares its entry with AdvShapeButton7, so a change to MemberConsumption reaches both
    // controls.
    Label8 = Link("Label8", "会员消费统计", E::MemberConsumption);
    Label9 = Link("Label9", "会员销售跟踪分析", E::MemberSalesTracking);
    FinishPanels();
}
