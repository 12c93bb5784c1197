/*
 * Builds a page holding one centred, word-wrapped label; setMessage and message write and read
 * that label's text, so the page keeps no text of its own.
 */
#include "NoItemPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace nw::gui {

NoItemPage::NoItemPage(QWidget* parent) : QWidget(parent), message_(new QLabel(this))
{
    setObjectName(QStringLiteral("pgNoItem"));
    message_->setObjectName(QStringLiteral("lblNoItem"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
}

void NoItemPage::setMessage(const QString& message)
{
    message_->setText(message);
}

QString NoItemPage::message() const
{
    return message_->text();
}

} // namespace nw::gui
