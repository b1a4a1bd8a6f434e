#pragma once
// TF_KC_Kb "捆绑商品" and TF_KC_Cf "商品拆分": a number of one target product made from its parts
// (a bundle) or taken apart into them (a split), posted with Update_KbSp / Update_CfSp. One screen;
// the twins differ in their side (TAssemblySide). A target's saved relation proposes its parts.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBGridEh;

struct TAssemblySide {
    const char* formName;
    const char* title; // the window caption
    bool bundle;
    const char* upperGroup, * countLabel, * countHint, * upperWarehouse;
    const char* lowerGroup, * lowerWarehouse, * coefficientTitle, * quantityTitle;
    int relationKind; // CfKb.zt
    const char* relationBox, * postButton, * sameProduct;
    const char* checks[4]; // upper warehouse, lower warehouse, target, parts
};

class TAssemblyScreen : public TTabScreen {
    Q_OBJECT
public:
    ~TAssemblyScreen() override;

    TClientDataSet CDS_Sp1, CDS_Sp2; // the two searches
    TClientDataSet CDS_Mx;           // the parts
    QString Spid;                    // the chosen target
    QString TargetUnit;
    QLineEdit* AdvEdit1;      // the target's search box
    QLineEdit* AdvEdit2;      // the target count
    QLineEdit* AdvEdit3;      // the parts' search box
    QComboBox* AdvComboBox1;  // the upper warehouse
    QComboBox* AdvComboBox2;  // the lower warehouse
    QWidget* Panel1;          // the target's list
    QWidget* Panel2;          // the parts' list
    TDBGridEh* DBGridEh1;     // parts
    TDBGridEh* DBGridEh2;     // target search
    TDBGridEh* DBGridEh3;     // part search
    QLabel* Label_spmc, * Label_dw, * Label_ggxh, * Label_kcsl, * Label_xsdj;
    QCheckBox* CheckBox2;
    QPushButton* Button1; // 捆绑(F5) / 拆分(F5)
    QPushButton* Button2; // 退出(Esc)
    QPushButton* SpeedButton3; // 修改商品
    QPushButton* SpeedButton4; // 删除商品

    void SearchTarget();
    void SearchPart();
    void TakeTarget();
    void TakePart();
    void ChangePart();
    void DeletePart();
    // The count box left: every part's quantity follows it.
    void CountChanged();
    void Post();
    void StartOver();
    double Count() const;

protected:
    template <class T>
    TAssemblyScreen(T*& global, T* self, const TAssemblySide& side) : TTabScreen(global, self), side_(side)
    {
        Build();
    }

private:
    void Build();
    void AppendPart(const QString& id, const QString& name, const QString& barcode, const QString& unit, const QString& type,
                    const QString& brand, double coefficient, double stock);
    bool Search(QLineEdit* box, QComboBox* warehouse, TClientDataSet& result, QWidget* panel);
    const TAssemblySide& side_;
    QString docKey_;
};

class TF_KC_Kb : public TAssemblyScreen {
    Q_OBJECT
public:
    TF_KC_Kb();
    ~TF_KC_Kb() override;
};

class TF_KC_Cf : public TAssemblyScreen {
    Q_OBJECT
public:
    TF_KC_Cf();
    ~TF_KC_Cf() override;
};

extern TF_KC_Kb* F_KC_Kb;
extern TF_KC_Cf* F_KC_Cf;
