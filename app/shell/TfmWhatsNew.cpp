/*
 * Shows the version and date once, at construction, while the news text comes later from the
 * caller through SetNews. The accessors return widgets the dialog owns, so those pointers must not
 * outlive it.
 */
#include "app/shell/TfmWhatsNew.h"

#include "app/shell/ProgramVersion.h"

#include "ui_TfmWhatsNew.h"

TfmWhatsNew::TfmWhatsNew(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmWhatsNew>())
{
    ui->setupUi(this);
    setObjectName("fmWhatsNew");
    ui->lbNomVersion->setText(QString::fromStdString(ProgramVersionText()));
    ui->lbDateVersion->setText(QString::fromStdString(ProgramFileDateText()));
    connect(ui->btnBox, &QDialogButtonBox::accepted, this, [this] { accept(); });
}

// Defined here because the unique_ptr needs the complete Ui::TfmWhatsNew to delete it.
TfmWhatsNew::~TfmWhatsNew() = default;

void TfmWhatsNew::SetNews(const std::vector<std::string>& lines)
{
    // Breaks go only between lines: "a" and "b" give "a\nb", and an empty list clears the box.
    QStringList text;
    for (const std::string& line : lines)
        text << QString::fromStdString(line);
    ui->mNews->setPlainText(text.join('\n'));
}

QPlainTextEdit* TfmWhatsNew::mNews() const
{
    return ui->mNews;
}

QLabel* TfmWhatsNew::lbAppName() const
{
    return ui->lbAppName;
}

QLabel* TfmWhatsNew::lbNomVersion() const
{
    return ui->lbNomVersion;
}

QLabel* TfmWhatsNew::lbDateVersion() const
{
    return ui->lbDateVersion;
}
