/*
 * Keeps the server's reported levels and skill points apart from the raises still waiting for an
 * answer, and merges the two when a level or the balance is read. A request enters through ask()
 * and leaves through sync() when confirmed, settle_refusals() when refused or expire() when
 * nothing came back. Those exits also count into the request's batch, and take_settled() hands out
 * that tally once the batch has nothing pending.
 */
#include "ui/tabs/skills/skill_state.h"

#include <algorithm>

#include "core/text.h"
#include "ui/tabs/skills/mastery_tables.h"

namespace orvex::skills {

namespace {

int level_in(const OrderedMap<QString, int>& m, const QString& k) {
    const int* v = m.find(k);
    return v ? *v : 0;
}

}  // namespace

// Takes the highest of the reported and pending levels, so the order of the entries does not
// matter: reported 3 with 4 and 5 pending gives 5, and an unknown id without entries gives 0.
int SkillState::mastery(const QString& mid) const {
    int lv = level_in(mastery_levels, mid);
    for (const PendingRaise& p : pending)
        if (p.mastery && p.id == mid) lv = std::max(lv, p.level);
    return lv;
}

int SkillState::skill(const QString& gid) const {
    int lv = level_in(learned_skills, gid);
    for (const PendingRaise& p : pending)
        if (!p.mastery && p.id == gid) lv = std::max(lv, p.level);
    return lv;
}

// Pending costs can exceed the last reported balance, so the result stops at 0: 100 points less
// costs of 60 and 70 gives 0, not -30.
qint64 SkillState::sp() const {
    qint64 sp = cur_sp;
    for (const PendingRaise& p : pending) sp -= p.sp;
    return std::max<qint64>(0, sp);
}

void SkillState::ask(PendingRaise p) {
    if (p.batch == 0 && open_batch_ != 0) p.batch = open_batch_;
    if (Batch* b = batch(p.batch)) ++b->asked;
    pending.push_back(std::move(p));
}

SkillState::Batch* SkillState::batch(int id) {
    if (id == 0) return nullptr;
    for (Batch& b : batches_)
        if (b.id == id) return &b;
    return nullptr;
}

void SkillState::begin_batch(const QString& name) {
    // Closing the previous batch first keeps at most one open; ids count up from 1, so 0 can stand
    // for no batch.
    end_batch();
    open_batch_ = next_batch_++;
    Batch b;
    b.id = open_batch_;
    b.summary.name = name;
    batches_.push_back(std::move(b));
}

void SkillState::end_batch() {
    if (open_batch_ == 0) return;
    const int id = open_batch_;
    open_batch_ = 0;
    // The count covers requests ever made, not those still pending, so a batch whose requests were
    // all answered already stays for take_settled().
    std::erase_if(batches_, [id](const Batch& b) { return b.id == id && b.asked == 0; });
}

std::vector<RaiseSummary> SkillState::take_settled() {
    std::vector<RaiseSummary> out;
    // The predicate both collects and removes: a summary is copied out just before its batch is
    // erased. The open batch is held back even with nothing pending, since more requests may still
    // join it.
    std::erase_if(batches_, [&](const Batch& b) {
        if (b.id == open_batch_) return false;
        for (const PendingRaise& p : pending)
            if (p.batch == b.id) return false;
        out.push_back(b.summary);
        return true;
    });
    return out;
}

SkillState::Sync SkillState::sync(const CharacterStats& st) {
    Sync r;
    // Another character: its tree starts clean, and its first sync is no
    // level-up. The name counts too: at world entry it is already the new
    // one while the id may still be the old one.
    if (synced_ && (st.char_id != char_id_ || st.name != char_name_)) {
        mastery_levels.clear();
        learned_skills.clear();
        pending.clear();
        batches_.clear();
        // Cleared together with batches_, or ask() would tag new requests with a batch that no
        // longer exists.
        open_batch_ = 0;
        _last_synced_level.reset();
        r.character_changed = true;
        r.inputs_changed = true;
    }
    synced_ = true;
    char_id_ = st.char_id;
    char_name_ = st.name;

    if (cur_sp != st.sp || char_level != st.level) r.inputs_changed = true;
    cur_sp = st.sp;
    char_level = st.level;
    r.race = race_of(st.race);
    if (r.race != char_race) r.inputs_changed = true;

    // Masteries are overwritten both up and down, and stored under lower-case keys, so ids passed
    // to mastery() have to be lower case too. One absent from the report keeps its old level.
    for (const auto& [key, level] : st.masteries) {
        const QString k = key.toLower();
        int* cur = mastery_levels.find(k);
        if (!cur) {
            mastery_levels.insert_or_assign(k, level);
            r.inputs_changed = true;
        } else if (*cur != level) {
            *cur = level;
            r.inputs_changed = true;
        }
    }
    auto raise = [&](const QString& id, int level) {
        int* cur = learned_skills.find(id);
        if (!cur) {
            learned_skills.insert_or_assign(id, std::max(0, level));
            r.inputs_changed = true;
        } else if (level > *cur) {
            *cur = level;
            r.inputs_changed = true;
        }
    };
    for (const auto& [key, level] : st.skills) {
        const QString id = key.trimmed();
        if (id.isEmpty()) continue;
        raise(id, level);
        // A key with a numeric tail also raises its group: ABC_7 at level 3 stores 3 for ABC_7 and
        // max(3, 7) = 7 for ABC. Tails too large are held at 2^30 so they fit an int.
        const qsizetype cut = id.lastIndexOf(QLatin1Char('_'));
        if (cut < 0) continue;
        const QStringView tail = QStringView(id).mid(cut + 1);
        if (tail.isEmpty() || !text::is_digits(tail)) continue;
        bool ok = false;
        const qlonglong n = tail.toLongLong(&ok);
        const int tail_lv = ok && n < (1LL << 30) ? static_cast<int>(n) : (1 << 30);
        raise(id.left(cut), std::max(level, tail_lv));
    }

    // The server's report confirms what the page asked for.
    const std::size_t before = pending.size();
    // Must follow the merges above, since it compares with the maps they have just updated. A
    // report of level 6 confirms pending 4, 5 and 6 at once, each counted in its own batch.
    std::erase_if(pending, [&](const PendingRaise& p) {
        const bool confirmed =
            p.mastery ? level_in(mastery_levels, p.id) >= p.level : level_in(learned_skills, p.id) >= p.level;
        if (confirmed)
            if (Batch* b = batch(p.batch)) ++(p.mastery ? b->summary.masteries : b->summary.skill_levels);
        return confirmed;
    });
    if (pending.size() != before) r.inputs_changed = true;

    // The first sync, or the first after a character change, has no previous level; the 0 then
    // suppresses level_up. Going from 20 to 21 sets it.
    const int previous = _last_synced_level.value_or(0);
    _last_synced_level = char_level;
    r.level_up = previous != 0 && char_level > previous;
    return r;
}

std::vector<SourceText> SkillState::settle_refusals(const std::vector<ServerRefusal>& refusals) {
    // Names in the order first refused, with the reason of the first.
    std::vector<std::pair<QString, QString>> settled;
    for (const ServerRefusal& r : refusals) {
        const QString key = r.key.trimmed();
        if (key.isEmpty()) continue;
        auto hit = pending.end();
        // The strict comparison keeps the first of equal levels. With 4, 5 and 6 pending for one
        // id, a refusal removes 6 and the shown level drops to 5.
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->id.compare(key, Qt::CaseInsensitive) == 0 && (hit == pending.end() || it->level > hit->level))
                hit = it;
        if (hit == pending.end()) continue;
        if (Batch* b = batch(hit->batch)) ++b->summary.refused;
        const QString name = hit->name;
        pending.erase(hit);
        if (std::none_of(settled.begin(), settled.end(), [&](const auto& s) { return s.first == name; }))
            settled.emplace_back(name, r.code.isEmpty() ? key : r.code);
    }
    std::vector<SourceText> lines;
    for (const auto& [name, reason] : settled) lines.push_back(refused_line(name, reason));
    return lines;
}

std::vector<SourceText> SkillState::expire(double now) {
    std::vector<SourceText> lines;
    QStringList names;
    std::erase_if(pending, [&](const PendingRaise& p) {
        // An entry goes at exactly the timeout, which matches next_expiry(): asked at 10.0, it is
        // due at 15.0.
        if (now - p.asked_at < PENDING_TIMEOUT_S) return false;
        if (Batch* b = batch(p.batch)) ++b->summary.unanswered;
        if (!names.contains(p.name)) names << p.name;
        return true;
    });
    for (const QString& n : names) lines.push_back(unconfirmed_line(n));
    return lines;
}

std::optional<double> SkillState::next_expiry() const {
    std::optional<double> t;
    for (const PendingRaise& p : pending) {
        const double e = p.asked_at + PENDING_TIMEOUT_S;
        if (!t || e < *t) t = e;
    }
    return t;
}

SourceText raise_summary_line(const RaiseSummary& r) {
    return SourceText(QStringLiteral("[+] '{1}' otomatik yükseltme: sunucu {2} ustalık ve {3} beceri seviyesini "
                                     "onayladı, {4} isteği reddetti, {5} istek yanıtsız kaldı."),
                      {plain(r.name), plain(QString::number(r.masteries)), plain(QString::number(r.skill_levels)),
                       plain(QString::number(r.refused)), plain(QString::number(r.unanswered))});
}

SourceText refused_line(const QString& name, const QString& reason) {
    return SourceText(QStringLiteral("[!] Sunucu '{1}' yükseltmesini reddetti ({2}); seviye geri alındı."),
                      {plain(name), plain(text::plain_line(reason))});
}

SourceText unconfirmed_line(const QString& name) {
    return SourceText(QStringLiteral("[!] Sunucu '{1}' yükseltmesini onaylamadı; seviye geri alındı."), {plain(name)});
}

}  // namespace orvex::skills
