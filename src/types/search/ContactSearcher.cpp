#include "ContactSearcher.h"

#include "TextMatcher.h"

namespace nw {

namespace {

// Records are read in batches: one pass over Contacts.xml per batch instead of one per item.
constexpr std::size_t batchSize = 256;

struct ContactField
{
    const char* label;
    QString Contact::*member;
};

// In the order the editor's tabs show them.
const ContactField exactFields[] = {
    {"Name", &Contact::name},         {"Surname", &Contact::surname},
    {"E-mail", &Contact::email},      {"Cell", &Contact::cell},
    {"Landline", &Contact::landLine}, {"Fax", &Contact::fax},
    {"ICQ", &Contact::icq},           {"MSN", &Contact::msn},
    {"Skype", &Contact::skype},       {"Pager", &Contact::pager},
    {"Country", &Contact::country},   {"Province", &Contact::province},
    {"City", &Contact::city},         {"Post code", &Contact::postCode},
};

} // namespace

ContactSearcher::ContactSearcher(SearchContext& context)
    : KindSearcher(context), storage_(context.package), addressMatcher_(context.options.text, false, false)
{
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        noteProblem(loaded.error);
}

void ContactSearcher::plan(const std::vector<const TNodeData*>& items)
{
    planned_ = items;
    nextPlanned_ = 0;
    batch_.clear();
}

void ContactSearcher::readBatchFrom(std::size_t first)
{
    std::vector<TNodeData> items;
    for (std::size_t i = first; i < planned_.size() && items.size() < batchSize; ++i)
        items.push_back(*planned_[i]);
    nextPlanned_ = first + items.size();
    std::vector<ContactStorage::Shown> shown = storage_.ShowItems(items);
    for (std::size_t i = 0; i < items.size(); ++i)
        batch_[items[i].ItemID] = std::move(shown[i].contact);
}

Contact ContactSearcher::contactOf(const TNodeData& item)
{
    auto cached = batch_.find(item.ItemID);
    if (cached == batch_.end() && nextPlanned_ < planned_.size()) {
        batch_.clear();
        readBatchFrom(nextPlanned_);
        cached = batch_.find(item.ItemID);
    }
    if (cached == batch_.end())
        return storage_.ShowItem(item).contact;
    Contact contact = std::move(cached->second);
    batch_.erase(cached);
    return contact;
}

void ContactSearcher::search(const TNodeData& item, const ContentHits& found)
{
    const Contact contact = contactOf(item);
    const QString& text = context_.options.text;
    for (const ContactField& field : exactFields) {
        const QString& value = contact.*field.member;
        if (!text.isEmpty() && value == text && !found(ContentHit{value, QString::fromLatin1(field.label), 0}))
            return;
    }
    const QString address = plainText(contact.addressRtf);
    int occurrence = 0;
    addressMatcher_.forEachMatch(address, [&](qsizetype position) {
        return found(ContentHit{TextMatcher::contextAround(address, position, addressMatcher_.length()),
                                QStringLiteral("Address"), occurrence++});
    });
}

} // namespace nw
