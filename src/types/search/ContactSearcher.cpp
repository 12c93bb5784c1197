/*
 * Searches contact items in two ways. Each field of fixed meaning must equal the search text
 * whole, and the address, work address and notes are searched within by a matcher that ignores
 * case. Contacts come from the contact storage in batches of up to 256, following the order that
 * plan() was given. contactOf() takes each contact out of the current batch and reads the next
 * batch when the item is missing from it. An item outside the plan is read on its own.
 */
#include "ContactSearcher.h"

#include "TextMatcher.h"

namespace nw {

namespace {

// Records are read in batches: one pass over Contacts.xml per batch instead of one per item.
constexpr std::size_t batchSize = 256;

// Pairs the label given as a hit's place with a pointer to the Contact member that holds the
// value.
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

struct MoreField
{
    const char* label;
    QString ContactMore::*member;
};

// Those of the "More" tab that are matched whole, as the fields above.
const MoreField moreExactFields[] = {
    {"Prefix", &ContactMore::prefix},
    {"Middle name", &ContactMore::middleName},
    {"Suffix", &ContactMore::suffix},
    {"Nickname", &ContactMore::nickname},
    {"Company", &ContactMore::company},
    {"Department", &ContactMore::department},
    {"Job title", &ContactMore::jobTitle},
    {"Work city", &ContactMore::workCity},
    {"Work region", &ContactMore::workRegion},
    {"Work post code", &ContactMore::workPostCode},
    {"Work country", &ContactMore::workCountry},
};

// Field values matched whole: the record's, the kept ones, each web page and further number.
std::vector<std::pair<QString, QString>> exactValues(const Contact& contact)
{
    std::vector<std::pair<QString, QString>> values;
    for (const ContactField& field : exactFields)
        values.emplace_back(contact.*field.member, QString::fromLatin1(field.label));
    for (const MoreField& field : moreExactFields)
        values.emplace_back(contact.more.*field.member, QString::fromLatin1(field.label));
    for (const QString& page : contact.more.webPages)
        values.emplace_back(page, QStringLiteral("Web page"));
    for (const QString& phone : contact.more.phones)
        values.emplace_back(phone.section(QLatin1Char(':'), 1), QStringLiteral("Phone"));
    return values;
}

} // namespace

// The address matcher gets false for both flags whatever the options say. A part that fails to
// load is noted, and the searcher still runs.
ContactSearcher::ContactSearcher(SearchContext& context)
    : KindSearcher(context), storage_(context.package), addressMatcher_(context.options.text, false, false)
{
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        noteProblem(loaded.error);
}

// Only the pointers are kept, so the items they point to must outlive the search. Resetting the
// position and the batch makes the first contactOf() read from the start of the plan.
void ContactSearcher::plan(const std::vector<const TNodeData*>& items)
{
    planned_ = items;
    nextPlanned_ = 0;
    batch_.clear();
}

void ContactSearcher::readBatchFrom(std::size_t first)
{
    std::vector<TNodeData> items;
    // For example, with 600 items planned and `first` at 512, this collects the last 88 items and
    // nextPlanned_ becomes 600.
    for (std::size_t i = first; i < planned_.size() && items.size() < batchSize; ++i)
        items.push_back(*planned_[i]);
    nextPlanned_ = first + items.size();
    // shown[i] is taken as the contact of items[i], so ShowItems must give one result per item, in
    // the same order.
    std::vector<ContactStorage::Shown> shown = storage_.ShowItems(items);
    for (std::size_t i = 0; i < items.size(); ++i)
        batch_[items[i].ItemID] = std::move(shown[i].contact);
}

Contact ContactSearcher::contactOf(const TNodeData& item)
{
    auto cached = batch_.find(item.ItemID);
    // A miss clears the batch, dropping any contacts that were read but not searched yet, and
    // reads the next 256 from nextPlanned_ rather than from this item's own position.
    if (cached == batch_.end() && nextPlanned_ < planned_.size()) {
        batch_.clear();
        readBatchFrom(nextPlanned_);
        cached = batch_.find(item.ItemID);
    }
    if (cached == batch_.end())
        return storage_.ShowItem(item).contact;
    // Moving the contact out and erasing it keeps the map down to the contacts not yet searched.
    Contact contact = std::move(cached->second);
    batch_.erase(cached);
    return contact;
}

void ContactSearcher::search(const TNodeData& item, const ContentHits& found)
{
    const Contact contact = contactOf(item);
    const QString& text = context_.options.text;
    for (const auto& [value, label] : exactValues(contact)) {
        // An empty search text matches no field. Each exact hit has occurrence 0, and a refused
        // hit ends the whole contact.
        if (!text.isEmpty() && value == text && !found(ContentHit{value, label, 0}))
            return;
    }
    // Texts of several lines are searched within, as documents are.
    const std::pair<QString, QString> texts[] = {
        {plainText(contact.addressRtf), QStringLiteral("Address")},
        {contact.more.workStreet, QStringLiteral("Work address")},
        {contact.more.notes, QStringLiteral("Notes")},
    };
    // Not a structured binding: clang before 16 cannot capture one in the lambda below.
    for (const auto& text : texts) {
        const QString& within = text.first;
        const QString& label = text.second;
        // Occurrences are counted from 0 again in each of the three texts.
        int occurrence = 0;
        bool goOn = true;
        addressMatcher_.forEachMatch(within, [&](qsizetype position) {
            goOn = found(ContentHit{TextMatcher::contextAround(within, position, addressMatcher_.length()), label,
                                    occurrence++});
            return goOn;
        });
        // Once `found` refused a hit, the remaining texts are skipped.
        if (!goOn)
            return;
    }
}

} // namespace nw
