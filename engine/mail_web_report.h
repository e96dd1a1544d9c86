#pragma once
// The report lines of the mail and web decoders: one line for each decoder that decoded
// something, as for Base64 and quoted-printable, and a line for each encoded-word that was
// read in another charset than its label or was left as it stood.

#include <string>
#include <vector>

#include "engine/mail_web_decoding.h"

namespace lumar {

// In Windows-1251, English or Russian; at most a few word lines, then how many more.
std::vector<std::string> MailWebReportLines(const MailWebDone& done, bool english);

// The report line of one encoded-word note.
std::string MailWebNoteLine(const EncodedWordNote& note, bool english);

}  // namespace lumar
