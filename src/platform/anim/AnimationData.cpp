/*
 * Turns the JSON of an animator controller into a linked set of parameters, clips, states and
 * transitions, and keeps the result by name. ParseController works in dependency order:
 * parameters, shared clip files, the controller's own clips, states, transitions, so that names
 * can be resolved to indices or Clip pointers as they are read. Faults in the data go as text into
 * a list shared through Reader, and a bad entry is mostly skipped while the rest still loads. Get
 * parses on first request and remembers success and failure in one process-wide Library; LoadText
 * fills that same cache, while CheckFolder parses without touching it.
 */
#include "platform/anim/AnimationData.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "core/Assets.h"
#include "core/JsonText.h"
#include "core/Log.h"

namespace tv::anim {
using nlohmann::json;

// Gives the spelling that ReadParameter accepts for the type, so error messages use the same words
// as the content files. The result is a string literal and need not be freed.
const char* ParamTypeName(ParamType type) {
    switch (type) {
        case ParamType::Trigger: return "trigger";
        case ParamType::Bool: return "bool";
        case ParamType::Float: return "float";
        case ParamType::Int: return "int";
    }
    return "?";
}

// Maps the linear progress u between two keys to eased progress. For u = 0.25, In gives 0.0625,
// Out gives 0.4375 and InOut gives 0.15625. Input outside 0 to 1 is clamped first, so the curves
// cannot overshoot.
float ApplyEase(Ease ease, float u) {
    u = Mathf::Clamp01(u);
    switch (ease) {
        case Ease::Linear: return u;
        case Ease::In: return u * u;
        case Ease::Out: return 1 - (1 - u) * (1 - u);
        case Ease::InOut: return u * u * (3 - 2 * u);
        // Zero progress keeps Sample on the earlier key's value for the whole segment; the jump
        // comes when t reaches the next key, which then becomes the start of the following segment
        // or the end of the curve.
        case Ease::Step: return 0;
    }
    return u;
}

// Needs keys in ascending time order, which CheckKeyTime enforces while reading, because the
// lookup is a binary search. With linear keys 10 at time 0 and 20 at time 2, t = 0.5 gives u =
// 0.25 and the value 12.5.
std::array<float, 4> Curve::Sample(float t) const {
    // An empty curve gives four zeros, which look just like a real value of zero. Track::Channels
    // tells whether a curve has keys at all.
    if (keys.empty()) return {};
    // Outside the keyed range the end values hold. These two exits also guarantee that the search
    // below finds a key that is neither the first nor past the end, so both next and next - 1 can
    // be dereferenced.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than t. When two keys share a time, as in 0, 1, 1, 2 with
    // t = 1, the segment starts from the second of the pair, which makes an instant jump possible.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.time - a.time;
    // The ease belongs to the key a segment starts from, so an ease written on the last key has no
    // effect.
    float u = span > 0 ? ApplyEase(a.ease, (t - a.time) / span) : 1.0f;
    std::array<float, 4> out;
    // The four slots are blended whatever the channel; a channel with fewer numbers uses the
    // leading ones, as ReadNumericKey fills them.
    for (size_t i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * u;
    return out;
}

// Derives the bit mask from which key lists hold something, so it needs no upkeep when keys are
// added. ReadClip uses a result of 0 to drop a track, and ParseController merges the masks into
// the controller's bindings.
unsigned Track::Channels() const {
    unsigned c = 0;
    if (!position.empty()) c |= kPosition;
    if (!rotation.empty()) c |= kRotation;
    if (!scale.empty()) c |= kScale;
    if (!color.empty()) c |= kColor;
    if (!sprite.empty()) c |= kSprite;
    if (!active.empty()) c |= kActive;
    return c;
}

// The index returned is what transitions store in from and to, so the order of states must not
// change once transitions are read. ReadState also uses the -1 result to detect a duplicate name.
int Controller::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

// States and conditions store this index instead of the name, so parameters have to be complete
// and keep their order before either is read.
int Controller::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return int(i);
    return -1;
}

// The pointer refers to a clip owned by the controller. It survives growth of the clips vector,
// since the vector holds unique_ptrs, but not the replacement of that clip in ReadClips.
const Clip* Controller::FindClip(std::string_view n) const {
    for (auto& c : clips)
        if (c->name == n) return c.get();
    return nullptr;
}

namespace {

// Collects problems with the file and the entry they are about.
struct Reader {
    std::string origin;
    // A reference to the caller's list, which must outlive the Reader. The Readers for the
    // controller and for its shared clip files append to the same list under different origins.
    std::vector<std::string>& problems;
    // Builds lines such as "animations/hero.json: clip run: expected an object".
    void Problem(const std::string& where, const std::string& what) { problems.push_back(origin + ": " + where + ": " + what); }
};

// Writes out only on success, so a failed read leaves the key's ease as it was. The failure is
// reported here and callers need not add a message of their own.
bool ReadEase(Reader& r, const json& v, Ease& out, const std::string& where) {
    static const std::map<std::string, Ease, std::less<>> names{
        {"linear", Ease::Linear}, {"in", Ease::In}, {"out", Ease::Out}, {"inOut", Ease::InOut}, {"step", Ease::Step}};
    if (!v.is_string()) {
        r.Problem(where, "expected an ease name (linear, in, out, inOut, step)");
        return false;
    }
    auto it = names.find(v.get<std::string>());
    if (it == names.end()) {
        r.Problem(where, "unknown ease \"" + v.get<std::string>() + "\" (linear, in, out, inOut, step)");
        return false;
    }
    out = it->second;
    return true;
}

// [time, numbers..., ease?] with `dims` numbers (scale also takes one number for both axes,
// colour also takes a "#RRGGBB(AA)" text).
bool ReadNumericKey(Reader& r, const json& k, const std::string& channel, Key& out, const std::string& where) {
    // The time must be known to be a number before it is read below, because get<float> throws on
    // a JSON value of another type.
    if (!k.is_array() || k.empty() || !k[0].is_number()) {
        r.Problem(where, "expected [time, value...]");
        return false;
    }
    out.time = k[0].get<float>();
    std::vector<float> numbers;
    size_t i = 1;
    // A colour text stands for the complete value, so i moves straight past it to the place where
    // an ease may follow.
    if (channel == "color" && k.size() > 1 && k[1].is_string()) {
        auto text = k[1].get<std::string>();
        // The lengths include the # sign: 7 for six hex digits, 9 for eight.
        if (text.size() != 7 && text.size() != 9) {
            r.Problem(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        Color c = Color::FromHex(text.c_str());
        numbers = {c.r, c.g, c.b, c.a};
        i = 2;
    } else {
        // Stops at the first value that is not a number and leaves i there. For [0.5, 10, 20,
        // "in"] it collects 10 and 20 and ends with i = 3, the ease.
        for (; i < k.size() && k[i].is_number(); ++i) numbers.push_back(k[i].get<float>());
    }
    // What is left over may only be a single ease name in last place. ReadEase has already
    // reported a bad name, so the message below is added just for the case where several values
    // remain.
    if (i < k.size()) {
        if (i + 1 != k.size() || !ReadEase(r, k[i], out.ease, where)) {
            if (i + 1 != k.size()) r.Problem(where, "unexpected values after the key's value");
            return false;
        }
    }
    size_t want = channel == "rotation" ? 1 : channel == "color" ? 4 : 2;
    // The short forms are widened before the count is checked: a scale of [0, 2] becomes 2, 2, and
    // a colour given as three numbers gets an alpha of 1.
    if (channel == "scale" && numbers.size() == 1) numbers.push_back(numbers[0]);
    if (channel == "color" && numbers.size() == 3) numbers.push_back(1);
    if (numbers.size() != want) {
        r.Problem(where, channel + " keys take " + std::to_string(want) + " number(s) after the time");
        return false;
    }
    for (size_t d = 0; d < want; ++d) out.value[d] = numbers[d];
    return true;
}

// A template because numeric, sprite and active keys are different types that share a time member.
// The caller must run this before appending the key, since the order is judged against the last
// key accepted so far.
template <class K>
bool CheckKeyTime(Reader& r, const std::vector<K>& keys, float time, float duration, const std::string& where) {
    // The small tolerance accepts a key meant to sit exactly on the end of the clip even if float
    // rounding puts it slightly beyond.
    if (time < 0 || time > duration + 1e-4f) {
        r.Problem(where, "key time " + std::to_string(time) + " is outside the clip (0 to " + std::to_string(duration) + ")");
        return false;
    }
    // Only a step backwards is refused. Equal times pass, so two keys at one time can express a
    // sudden change.
    if (!keys.empty() && time < keys.back().time) {
        r.Problem(where, "keys must be in time order");
        return false;
    }
    return true;
}

// Fills the clip as far as the data allows and returns no verdict: ReadClips stores the clip even
// when problems were reported, so states naming it still resolve.
void ReadClip(Reader& r, const std::string& name, const json& cj, Clip& clip) {
    const std::string where = "clip " + name;
    clip.name = name;
    if (!cj.is_object()) {
        r.Problem(where, "expected an object");
        return;
    }
    auto d = cj.find("duration");
    // Reading goes on after a bad duration with the value the Clip was constructed with, and the
    // key and event times below are then checked against that value. The duration therefore has to
    // be read before tracks and events.
    if (d == cj.end() || !d->is_number() || d->get<float>() <= 0) {
        r.Problem(where, "needs a \"duration\" above 0 (seconds)");
    } else {
        clip.duration = d->get<float>();
    }
    for (auto& [member, _] : cj.items())
        if (member != "duration" && member != "tracks" && member != "events")
            r.Problem(where, "unknown member \"" + member + "\"");

    if (auto tracks = cj.find("tracks"); tracks != cj.end()) {
        if (!tracks->is_object()) r.Problem(where, "\"tracks\" must be an object of part paths");
        else
            for (auto& [path, tj] : tracks->items()) {
                const std::string twhere = where + ", part \"" + path + "\"";
                if (!tj.is_object()) {
                    r.Problem(twhere, "expected an object of channels");
                    continue;
                }
                Track track;
                for (auto& [channel, keys] : tj.items()) {
                    const std::string cwhere = twhere + ", " + channel;
                    if (!keys.is_array()) {
                        r.Problem(cwhere, "expected a list of keys");
                        continue;
                    }
                    // Stays null for sprite and active, whose keys have their own types, and for
                    // unknown channel names; the branches below tell these apart.
                    Curve* curve = channel == "position" ? &track.position
                                   : channel == "rotation" ? &track.rotation
                                   : channel == "scale"    ? &track.scale
                                   : channel == "color"    ? &track.color
                                                           : nullptr;
                    for (size_t i = 0; i < keys.size(); ++i) {
                        const json& k = keys[i];
                        const std::string kwhere = cwhere + " key " + std::to_string(i);
                        if (curve) {
                            Key key;
                            // The order matters: key.time is meaningful only once ReadNumericKey
                            // has succeeded, and the short circuit also avoids a second message
                            // for the same key.
                            if (ReadNumericKey(r, k, channel, key, kwhere) &&
                                CheckKeyTime(r, curve->keys, key.time, clip.duration, kwhere))
                                curve->keys.push_back(key);
                        } else if (channel == "sprite") {
                            if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_string()) {
                                r.Problem(kwhere, "expected [time, \"picture.svg\"]");
                                continue;
                            }
                            SpriteKey key{k[0].get<float>(), k[1].get<std::string>()};
                            if (CheckKeyTime(r, track.sprite, key.time, clip.duration, kwhere)) track.sprite.push_back(key);
                        } else if (channel == "active") {
                            if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_boolean()) {
                                r.Problem(kwhere, "expected [time, true or false]");
                                continue;
                            }
                            ActiveKey key{k[0].get<float>(), k[1].get<bool>()};
                            if (CheckKeyTime(r, track.active, key.time, clip.duration, kwhere)) track.active.push_back(key);
                        } else {
                            r.Problem(cwhere, "unknown channel (position, rotation, scale, color, sprite, active)");
                            // Leaves the key loop, so a misspelled channel with many keys is
                            // reported once instead of once per key.
                            break;
                        }
                    }
                }
                // A track without one accepted key is dropped, which also keeps its part out of
                // the controller's bindings.
                if (track.Channels() == 0) continue;
                track.path = path;
                clip.tracks.push_back(std::move(track));
            }
    }
    if (auto events = cj.find("events"); events != cj.end()) {
        if (!events->is_array()) r.Problem(where, "\"events\" must be a list of [time, name]");
        else
            for (size_t i = 0; i < events->size(); ++i) {
                const json& e = (*events)[i];
                const std::string ewhere = where + ", event " + std::to_string(i);
                if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_string() ||
                    e[1].get<std::string>().empty()) {
                    r.Problem(ewhere, "expected [time, \"name\"]");
                    continue;
                }
                Event ev{e[0].get<float>(), e[1].get<std::string>()};
                if (ev.time < 0 || ev.time > clip.duration + 1e-4f) {
                    r.Problem(ewhere, "time is outside the clip");
                    continue;
                }
                clip.events.push_back(ev);
            }
        // Events may be listed in any order in the file. The stable sort puts them in time order
        // and keeps file order for events at the same time.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
    }
}


// Accepts the short form "Speed": "float" and the long form "Speed": {"type": "float", "default":
// 1.5}. Returns false only when the type is unusable, since without one the parameter cannot be
// checked where it is used.
bool ReadParameter(Reader& r, const std::string& name, const json& pj, Parameter& out) {
    static const std::map<std::string, ParamType, std::less<>> types{
        {"trigger", ParamType::Trigger}, {"bool", ParamType::Bool}, {"float", ParamType::Float}, {"int", ParamType::Int}};
    const std::string where = "parameter " + name;
    out.name = name;
    // Points at the type text in either form, or is null for an object without one. The contains
    // test is required because operator[] on a const json must not be given a missing key.
    const json* type = pj.is_object() ? (pj.contains("type") ? &pj["type"] : nullptr) : &pj;
    if (!type || !type->is_string() || !types.contains(type->get<std::string>())) {
        r.Problem(where, "expected a type: trigger, bool, float or int");
        return false;
    }
    out.type = types.find(type->get<std::string>())->second;
    if (pj.is_object())
        if (auto d = pj.find("default"); d != pj.end()) {
            if (d->is_boolean() && (out.type == ParamType::Bool || out.type == ParamType::Trigger)) out.defaultValue = d->get<bool>();
            else if (d->is_number() && (out.type == ParamType::Float || out.type == ParamType::Int)) {
                // An int default is cut to a whole number before being stored as a float, so 2.7
                // becomes 2.
                out.defaultValue = out.type == ParamType::Int ? float(d->get<int>()) : d->get<float>();
            } else {
                // The parameter is kept with its built-in default, so states and conditions that
                // name it do not produce follow-up errors.
                r.Problem(where, std::string("a default that does not fit a ") + ParamTypeName(out.type));
            }
        }
    return true;
}

// Resolves a state name against the states accepted so far, so it has to run after the state list
// has been read. It reports its own failures; callers just test for a negative result.
int StateIndex(Reader& r, const Controller& c, const json& v, const std::string& where) {
    if (!v.is_string()) {
        r.Problem(where, "expected a state name");
        return -1;
    }
    int i = c.FindState(v.get<std::string>());
    if (i < 0) r.Problem(where, "unknown state \"" + v.get<std::string>() + "\"");
    return i;
}

// Resolves a parameter that will drive a speed or a blend, which needs a number, so triggers and
// bools are refused. Failures are reported here and come back as -1.
int NumericParameter(Reader& r, const Controller& c, const json& v, const std::string& where) {
    if (!v.is_string()) {
        r.Problem(where, "expected a parameter name");
        return -1;
    }
    int p = c.FindParameter(v.get<std::string>());
    if (p < 0) r.Problem(where, "unknown parameter \"" + v.get<std::string>() + "\"");
    else if (c.parameters[p].type != ParamType::Float && c.parameters[p].type != ParamType::Int) {
        r.Problem(where, "parameter \"" + v.get<std::string>() + "\" is not a float or int");
        return -1;
    }
    return p;
}

// Appends one state, or none if it could not be played. Skipped entries leave no gap: if the
// second of three entries is rejected, the third gets index 1 in the controller although messages
// call it state 2.
void ReadState(Reader& r, Controller& c, const json& sj, size_t index) {
    State s;
    std::string where = "state " + std::to_string(index);
    if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string() || sj["name"].get<std::string>().empty()) {
        r.Problem(where, "expected an object with a \"name\"");
        return;
    }
    s.name = sj["name"].get<std::string>();
    where = "state \"" + s.name + "\"";
    // Transitions refer to states by name, so a second state with the same name could not be
    // addressed. The first one stays.
    if (c.FindState(s.name) >= 0) {
        r.Problem(where, "a second state of that name");
        return;
    }
    for (auto& [member, _] : sj.items())
        if (member != "name" && member != "clip" && member != "blend" && member != "speed" && member != "loop" &&
            member != "speedParameter")
            r.Problem(where, "unknown member \"" + member + "\"");
    s.loop = sj.value("loop", false);
    s.speed = sj.value("speed", 1.0f);
    if (s.speed < 0) {
        r.Problem(where, "a negative speed (clips only play forwards)");
        // Replaced by 0 so that the state stays in the controller and transitions naming it still
        // resolve.
        s.speed = 0;
    }
    if (auto sp = sj.find("speedParameter"); sp != sj.end()) s.speedParameter = NumericParameter(r, c, *sp, where + ", speedParameter");
    auto clipName = sj.find("clip");
    auto blend = sj.find("blend");
    // The two tests are equal when both members are present or both are missing, and either case
    // is an error. Neither is then read, and the check at the end drops the state.
    if ((clipName != sj.end()) == (blend != sj.end())) {
        r.Problem(where, "needs exactly one of \"clip\" and \"blend\"");
    } else if (clipName != sj.end()) {
        if (clipName->is_string()) s.clip = c.FindClip(clipName->get<std::string>());
        if (!s.clip) r.Problem(where, "unknown clip " + clipName->dump());
    } else {
        const json& b = *blend;
        if (!b.is_object() || !b.contains("parameter") || !b.contains("clips") || !b["clips"].is_array() || b["clips"].empty()) {
            r.Problem(where, "\"blend\" needs a \"parameter\" and a list of \"clips\" [{\"clip\", \"at\"}]");
        } else {
            s.blendParameter = NumericParameter(r, c, b["parameter"], where + ", blend");
            for (size_t i = 0; i < b["clips"].size(); ++i) {
                const json& pj = b["clips"][i];
                const std::string pwhere = where + ", blend clip " + std::to_string(i);
                if (!pj.is_object() || !pj.contains("clip") || !pj["clip"].is_string() || !pj.contains("at") ||
                    !pj["at"].is_number()) {
                    r.Problem(pwhere, "expected {\"clip\": name, \"at\": value}");
                    continue;
                }
                const Clip* clip = c.FindClip(pj["clip"].get<std::string>());
                if (!clip) {
                    r.Problem(pwhere, "unknown clip \"" + pj["clip"].get<std::string>() + "\"");
                    continue;
                }
                s.blend.push_back({clip, pj["at"].get<float>()});
            }
            // Puts the blend points in ascending order of at, whatever their order in the file;
            // points with the same at keep their file order.
            std::stable_sort(s.blend.begin(), s.blend.end(), [](const BlendPoint& a, const BlendPoint& b) { return a.at < b.at; });
        }
    }
    // A state needs a clip, or a blend with at least one usable point and a valid parameter.
    // Dropping it here also means that a transition naming it is reported as having an unknown
    // state.
    if (!s.clip && (s.blend.empty() || s.blendParameter < 0)) return;  // reported above
    c.states.push_back(std::move(s));
}

// Adds one condition to t in either of two forms: a plain parameter name, or an object with a
// comparison such as {"parameter": "Speed", "greater": 0.5}. Parameter types must be known by now,
// as they decide which forms and comparisons are allowed.
void ReadCondition(Reader& r, const Controller& c, const json& cj, Transition& t, const std::string& where) {
    Condition cond;
    if (cj.is_string()) {
        cond.parameter = c.FindParameter(cj.get<std::string>());
        if (cond.parameter < 0) {
            r.Problem(where, "unknown parameter \"" + cj.get<std::string>() + "\"");
            return;
        }
        ParamType type = c.parameters[cond.parameter].type;
        // A number has no natural yes or no, so a float or int must use the object form with a
        // comparison.
        if (type != ParamType::Trigger && type != ParamType::Bool) {
            r.Problem(where, "\"" + cj.get<std::string>() + "\" is a " + ParamTypeName(type) +
                                 "; a plain name is only a trigger or a bool condition");
            return;
        }
        t.conditions.push_back(cond);
        return;
    }
    if (!cj.is_object() || !cj.contains("parameter") || !cj["parameter"].is_string()) {
        r.Problem(where, "expected a parameter name or {\"parameter\": name, \"equals\"|\"notEquals\"|\"greater\"|\"less\": value}");
        return;
    }
    const std::string pname = cj["parameter"].get<std::string>();
    cond.parameter = c.FindParameter(pname);
    if (cond.parameter < 0) {
        r.Problem(where, "unknown parameter \"" + pname + "\"");
        return;
    }
    ParamType type = c.parameters[cond.parameter].type;
    static const std::pair<const char*, Condition::Op> ops[] = {{"equals", Condition::Op::Equals},
                                                                {"notEquals", Condition::Op::NotEquals},
                                                                {"greater", Condition::Op::Greater},
                                                                {"less", Condition::Op::Less}};
    // Counts the comparisons present so that an entry with none or with several, such as greater
    // together with less, can be refused below. A range is written as two conditions instead.
    int found = 0;
    for (auto& [key, op] : ops)
        if (auto v = cj.find(key); v != cj.end()) {
            ++found;
            cond.op = op;
            // Bools are compared as numbers: true is stored as 1 and false as 0.
            if (v->is_boolean()) cond.value = v->get<bool>();
            else if (v->is_number()) cond.value = v->get<float>();
            else r.Problem(where, std::string("\"") + key + "\" needs a number or true/false");
        }
    // A trigger is tested for being set, so its operator is forced here. A comparison written
    // beside it is reported and then overruled.
    if (type == ParamType::Trigger) {
        if (found) r.Problem(where, "a trigger condition takes no comparison");
        cond.op = Condition::Op::Set;
    } else if (found != 1) {
        r.Problem(where, "needs one comparison: equals, notEquals, greater or less");
        return;
    } else if (type == ParamType::Bool && cond.op != Condition::Op::Equals && cond.op != Condition::Op::NotEquals) {
        r.Problem(where, "a bool compares only with equals or notEquals");
        return;
    }
    t.conditions.push_back(cond);
}

// Sorts what it reads into two lists, any for transitions that may start from every state and own
// for those with a named source, so the caller can put the first group ahead of the second.
void ReadTransition(Reader& r, Controller& c, const json& tj, size_t index, std::vector<Transition>& any,
                    std::vector<Transition>& own) {
    const std::string where = "transition " + std::to_string(index);
    if (!tj.is_object() || !tj.contains("from") || !tj.contains("to")) {
        r.Problem(where, "needs \"from\" and \"to\"");
        return;
    }
    for (auto& [member, _] : tj.items())
        if (member != "from" && member != "to" && member != "conditions" && member != "exitTime" && member != "fade" &&
            member != "canTransitionToSelf")
            r.Problem(where, "unknown member \"" + member + "\"");
    Transition t;
    t.to = StateIndex(r, c, tj["to"], where + ", to");
    if (auto cs = tj.find("conditions"); cs != tj.end()) {
        if (!cs->is_array()) r.Problem(where, "\"conditions\" must be a list");
        else
            for (size_t i = 0; i < cs->size(); ++i) ReadCondition(r, c, (*cs)[i], t, where + ", condition " + std::to_string(i));
    }
    if (auto e = tj.find("exitTime"); e != tj.end()) {
        if (!e->is_number() || e->get<float>() < 0) r.Problem(where, "\"exitTime\" must be a normalised time of 0 or more");
        else {
            t.hasExitTime = true;
            t.exitTime = e->get<float>();
        }
    }
    t.fade = std::max(0.0f, tj.value("fade", 0.0f));
    t.canTransitionToSelf = tj.value("canTransitionToSelf", false);
    // Without a condition or an exit time there would be nothing for the transition to wait for.
    // An exitTime of 0 still counts, which is why hasExitTime is kept apart from the value.
    if (!t.hasExitTime && t.conditions.empty()) {
        r.Problem(where, "needs conditions or an exit time");
        return;
    }
    // An unresolved target was reported by StateIndex above. Leaving this late lets the other
    // members of the transition be checked first.
    if (t.to < 0) return;
    const json& from = tj["from"];
    // The plain text "any" is reserved as a source and stored as -1. Inside a list it is looked up
    // as an ordinary state name.
    if (from.is_string() && from.get<std::string>() == "any") {
        t.from = -1;
        any.push_back(t);
        return;
    }
    // A single source is treated as a list of one. With "from": ["idle", "run"] the result is two
    // transitions that share target, conditions and fade; an unknown name in the list drops just
    // its own copy.
    std::vector<json> sources = from.is_array() ? std::vector<json>(from.begin(), from.end()) : std::vector<json>{from};
    for (auto& f : sources) {
        t.from = StateIndex(r, c, f, where + ", from");
        if (t.from >= 0) own.push_back(t);
    }
}

// Called for each shared file in turn and last for the controller's own clips, so the later
// definition of a name wins. This must finish before states are read, because replacing a clip
// destroys the old one and a state would keep a dangling pointer to it.
void ReadClips(Reader& r, Controller& c, const json& clips) {
    if (!clips.is_object()) {
        r.Problem("clips", "expected an object of clips by name");
        return;
    }
    for (auto& [name, cj] : clips.items()) {
        auto clip = std::make_unique<Clip>();
        ReadClip(r, name, cj, *clip);
        // A clip of the controller's own file replaces one of the same name from a shared file.
        auto same = std::find_if(c.clips.begin(), c.clips.end(), [&](auto& other) { return other->name == name; });
        // The replacement takes the old clip's place in the vector, so names stay unique and
        // FindClip has one match.
        if (same != c.clips.end()) *same = std::move(clip);
        else c.clips.push_back(std::move(clip));
    }
}

// Returns true only for a JSON object, so callers can use find, contains and items on the root
// without further type checks.
bool ParseJson(Reader& r, std::string_view text, json& out) {
    std::string error;
    if (!ParseJsonText(text, r.origin, out, error)) {
        // Pushed as it comes, without Problem's prefix, because ParseJsonText was given the origin
        // itself.
        r.problems.push_back(error);
        return false;
    }
    if (!out.is_object()) {
        r.Problem("(file)", "expected a JSON object");
        return false;
    }
    return true;
}

std::string ClipFilePath(const std::string& name) { return Assets::Path("animations/" + name + ".json"); }

}  // namespace

// Returns null if the text is not a JSON object, has no list of states, or yields no usable state.
// Otherwise it returns a controller even when problems were added, so callers must look at both
// results. An empty origin is replaced by the path that the name would have under animations/.
std::unique_ptr<Controller> ParseController(std::string_view name, std::string_view text, const std::string& origin,
                                            std::vector<std::string>& problems) {
    Reader r{origin.empty() ? "animations/" + std::string(name) + ".json" : origin, problems};
    json root;
    if (!ParseJson(r, text, root)) return nullptr;
    auto c = std::make_unique<Controller>();
    c->name = std::string(name);
    c->origin = r.origin;
    for (auto& [member, _] : root.items())
        if (member != "parameters" && member != "default" && member != "states" && member != "transitions" &&
            member != "clips" && member != "clipFiles")
            r.Problem("(file)", "unknown member \"" + member + "\"");

    // Parameters come first, since states and conditions resolve names to indices in this list and
    // check the types stored there.
    if (auto ps = root.find("parameters"); ps != root.end()) {
        if (!ps->is_object()) r.Problem("parameters", "expected an object of parameters by name");
        else
            for (auto& [pname, pj] : ps->items()) {
                Parameter p;
                if (ReadParameter(r, pname, pj, p)) c->parameters.push_back(p);
            }
    }
    if (auto files = root.find("clipFiles"); files != root.end()) {
        if (!files->is_array()) r.Problem("clipFiles", "expected a list of file names under animations/");
        else
            for (auto& f : *files) {
                if (!f.is_string()) {
                    r.Problem("clipFiles", "expected a file name");
                    continue;
                }
                const std::string path = ClipFilePath(f.get<std::string>());
                std::string fileText;
                if (!Assets::ReadText(path, fileText)) {
                    r.Problem("clipFiles", "cannot read " + path);
                    continue;
                }
                // A separate Reader makes problems inside a shared file carry that file's name
                // instead of the controller's.
                Reader fr{"animations/" + f.get<std::string>() + ".json", problems};
                json fj;
                if (!ParseJson(fr, fileText, fj)) continue;
                if (!fj.contains("clips")) fr.Problem("(file)", "a clip file needs \"clips\"");
                else ReadClips(fr, *c, fj["clips"]);
            }
    }
    if (auto clips = root.find("clips"); clips != root.end()) ReadClips(r, *c, *clips);

    auto states = root.find("states");
    if (states == root.end() || !states->is_array() || states->empty()) {
        r.Problem("states", "a controller needs a list of states");
        return nullptr;
    }
    for (size_t i = 0; i < states->size(); ++i) ReadState(r, *c, (*states)[i], i);
    if (c->states.empty()) return nullptr;

    if (auto d = root.find("default"); d != root.end()) {
        int i = StateIndex(r, *c, *d, "default");
        // StateIndex gives -1 for an unknown name; the clamp turns that into the first state,
        // which exists because an empty list has already returned.
        c->defaultState = std::max(0, i);
    }
    if (auto ts = root.find("transitions"); ts != root.end()) {
        if (!ts->is_array()) r.Problem("transitions", "expected a list");
        else {
            // Transitions from any state are placed before the ones with a named source,
            // regardless of their order in the file. File order is kept within both groups, and
            // the indices gathered below follow this order.
            std::vector<Transition> any, own;
            for (size_t i = 0; i < ts->size(); ++i) ReadTransition(r, *c, (*ts)[i], i, any, own);
            c->transitions = std::move(any);
            c->transitions.insert(c->transitions.end(), own.begin(), own.end());
        }
    }
    // Gives each state the indices of the transitions that can leave it, in ascending order. It
    // must run after the two groups are joined, as inserting anything later would shift the
    // indices.
    for (int s = 0; s < int(c->states.size()); ++s)
        for (int i = 0; i < int(c->transitions.size()); ++i) {
            const Transition& t = c->transitions[size_t(i)];
            // With states 0, 1 and 2, an any-state transition to 2 goes into the lists of 0 and 1,
            // and into that of 2 only if canTransitionToSelf is set. A transition that names its
            // source explicitly may lead back to it without that flag.
            bool fromHere = t.from == s || (t.from < 0 && (t.to != s || t.canTransitionToSelf));
            if (fromHere) c->states[size_t(s)].transitions.push_back(i);
        }
    // Every part any clip animates, with the union of its channels: a state whose clips leave
    // a channel alone puts that channel back to rest.
    for (auto& clip : c->clips)
        for (auto& track : clip->tracks) {
            auto it = std::find_if(c->bindings.begin(), c->bindings.end(), [&](auto& b) { return b.path == track.path; });
            if (it == c->bindings.end()) {
                c->bindings.push_back({track.path, 0});
                // push_back may move the vector's storage and invalidate the iterator, so it is
                // taken again before use.
                it = c->bindings.end() - 1;
            }
            // If one clip moves the part "arm" and another fades it, they share one binding with
            // both channel bits set. Each track keeps the binding's index, so bindings must not be
            // reordered afterwards.
            it->channels |= track.Channels();
            track.binding = int(it - c->bindings.begin());
        }
    return c;
}

}  // namespace tv::anim

namespace tv::Animations {
namespace {

// Owns the parsed controllers. A name in failed has been tried without success, which spares later
// requests for it another file read and another round of log messages.
struct Library {
    std::map<std::string, std::unique_ptr<anim::Controller>, std::less<>> controllers;
    std::set<std::string, std::less<>> failed;
};
Library& library() {
    static Library lib;
    return lib;
}

}  // namespace

// Returns the cached controller, parsing the file on the first request, or null if it is unusable.
// The Library keeps ownership: the pointer is good until Clear, or until LoadText replaces the
// controller of that name.
const anim::Controller* Get(std::string_view name) {
    auto& lib = library();
    if (auto it = lib.controllers.find(name); it != lib.controllers.end()) return it->second.get();
    if (lib.failed.contains(name)) return nullptr;
    const std::string relative = "animations/" + std::string(name) + ".json";
    std::string text;
    std::vector<std::string> problems;
    std::unique_ptr<anim::Controller> c;
    // An empty name is turned down before the file system is asked, and gets the same message as a
    // missing file.
    if (name.empty() || !Assets::ReadText(Assets::Path(relative), text)) problems.push_back(relative + ": no such animator controller");
    else c = anim::ParseController(name, text, relative, problems);
    // Problems are logged even when a controller came out, since it may lack the entries they
    // describe. The result is cached, so they appear once per load.
    for (auto& p : problems) Log::Error("Animator: " + p);
    if (!c) {
        lib.failed.emplace(name);
        return nullptr;
    }
    return lib.controllers.emplace(std::string(name), std::move(c)).first->second.get();
}

// Parses the text and puts the controller into the cache, where Get finds it without reading a
// file. If nothing usable results, a controller already held under the name stays. On success the
// old one is destroyed, along with the target of pointers obtained from Get.
std::vector<std::string> LoadText(std::string_view name, std::string_view json, const std::string& origin) {
    std::vector<std::string> problems;
    auto c = anim::ParseController(name, json, origin, problems);
    auto& lib = library();
    if (c) {
        lib.controllers.insert_or_assign(std::string(name), std::move(c));
        // Keeps a name from standing in both collections. The iterator is needed because std::set
        // cannot erase by string_view before C++23.
        if (auto f = lib.failed.find(name); f != lib.failed.end()) lib.failed.erase(f);
    } else if (problems.empty()) {
        // Makes sure that a failed load is visible to the caller, for whom an empty list means
        // success.
        problems.push_back(origin + ": unusable controller");
    }
    return problems;
}

// Parses each controller file below animations/ and discards the result, so it neither uses nor
// changes the cache and can run beside controllers in use. A missing folder counts as having no
// problems.
std::vector<std::string> CheckFolder() {
    namespace fs = std::filesystem;
    std::vector<std::string> problems;
    const fs::path root = Assets::Path("animations");
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return problems;
    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(root, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no defined order; sorting gives the report the same order on each
    // run.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        std::string text;
        // Yields the name that Get would take, with forward slashes on every platform: a file
        // ui/button.json under the folder becomes "ui/button".
        std::string name = fs::relative(file, root).replace_extension().generic_string();
        std::string origin = "animations/" + name + ".json";
        if (!Assets::ReadText(file.string(), text)) {
            problems.push_back(origin + ": cannot read");
            continue;
        }
        // Clip files (no states) are checked through the controllers that use them.
        auto j = nlohmann::json::parse(text, nullptr, false, true);
        if (j.is_object() && !j.contains("states") && j.contains("clips")) continue;
        anim::ParseController(name, text, origin, problems);
    }
    return problems;
}

// Destroys the controllers, so pointers from Get must be dropped before this call. Forgetting the
// failures as well lets a file that has since been added or corrected be tried again.
void Clear() {
    library().controllers.clear();
    library().failed.clear();
}

}  // namespace tv::Animations
