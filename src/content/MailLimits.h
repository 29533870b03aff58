#pragma once

class Clip;

// How long the content server's mail script lets each field be, in bytes of UTF-8: it refuses
// a longer one. The mail forms hold their input fields to these lengths, so that nothing a
// child can type is refused (and then reported as a failure to connect).
namespace MailLimits {

constexpr int MESSAGE_BYTES = 20000;
constexpr int SUBJECT_BYTES = 300;
constexpr int ADDRESS_BYTES = 254;

// Limits the form's input fields that it has: message_txt, subject_txt, from_txt and to_txt.
void limitFields(Clip *form);

} // namespace MailLimits
