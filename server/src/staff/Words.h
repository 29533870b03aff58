#pragma once
#include "DeskLanguage.h"

// Every text of the staff desk, in English and Welsh side by side. "{1}", "{2}" are filled in
// by DeskLanguage::say.
namespace bramble::words {

// The frame of every page
inline constexpr Phrase deskName{"Staff desk", "Desg y staff"};
inline constexpr Phrase showName{"Bramble a Fidget", "Bramble a Fidget"};
inline constexpr Phrase signedInAs{"Signed in as {1}", "Wedi mewngofnodi fel {1}"};
inline constexpr Phrase signOut{"Sign out", "Allgofnodi"};
inline constexpr Phrase otherLanguage{"Cymraeg", "English"};
inline constexpr Phrase sections{"Sections of the desk", "Adrannau'r ddesg"};
inline constexpr Phrase navPoll{"Poll", "Pôl"};
inline constexpr Phrase navPhotos{"Photos", "Lluniau"};
inline constexpr Phrase navMessages{"Messages", "Negeseuon"};
inline constexpr Phrase navVideos{"Videos", "Fideos"};
inline constexpr Phrase navDocuments{"Documents", "Dogfennau"};
inline constexpr Phrase navOutbox{"Outbox", "Post allan"};

// Signing in
inline constexpr Phrase signInTitle{"Sign in to the staff desk", "Mewngofnodi i ddesg y staff"};
inline constexpr Phrase signInIntro{"Run the poll, choose photos and messages for the programme, and look after the app's videos and documents.",
                                    "Rhedeg y pôl, dewis lluniau a negeseuon i'r rhaglen, a gofalu am fideos a dogfennau'r ap."};
inline constexpr Phrase name{"Name", "Enw"};
inline constexpr Phrase password{"Password", "Cyfrinair"};
inline constexpr Phrase signIn{"Sign in", "Mewngofnodi"};
inline constexpr Phrase signInRefused{"That name and password do not match. Please try again.",
                                      "Nid yw'r enw a'r cyfrinair yn cyfateb. Rhowch gynnig arall arni."};
inline constexpr Phrase signInTooMany{"Too many attempts. Please wait a quarter of an hour and try again.",
                                      "Gormod o gynigion. Arhoswch chwarter awr a rhowch gynnig arall arni."};
inline constexpr Phrase signInExpired{"The sign-in form had expired. Please try again.",
                                      "Roedd y ffurflen wedi dod i ben. Rhowch gynnig arall arni."};
inline constexpr Phrase signedOut{"You have signed out.", "Rydych wedi allgofnodi."};
inline constexpr Phrase noStaffHint{"Ask the server's administrator for a name and password.",
                                    "Gofynnwch i weinyddwr y gweinydd am enw a chyfrinair."};

// Refusals of the frame
inline constexpr Phrase formExpired{"This form has expired (or did not come from the desk). Go back, reload the page and try again.",
                                    "Mae'r ffurflen hon wedi dod i ben (neu nid o'r ddesg y daeth hi). Ewch yn ôl, ail-lwythwch y dudalen a rhowch gynnig arall arni."};
inline constexpr Phrase notFoundTitle{"Page not found", "Heb ddod o hyd i'r dudalen"};
inline constexpr Phrase notFound{"There is nothing at this address. It may have been deleted.",
                                 "Does dim byd yn y cyfeiriad hwn. Efallai ei fod wedi'i ddileu."};
inline constexpr Phrase backTo{"Back to {1}", "Yn ôl i {1}"};
inline constexpr Phrase somethingWrong{"Something went wrong on the server; nothing was changed. Please try again.",
                                       "Aeth rhywbeth o'i le ar y gweinydd; ni newidiwyd dim. Rhowch gynnig arall arni."};
inline constexpr Phrase tooLarge{"That file is too large for the desk.", "Mae'r ffeil honno'n rhy fawr i'r ddesg."};

// The poll
inline constexpr Phrase pollTitle{"Poll of the week", "Pôl yr wythnos"};
inline constexpr Phrase pollCurrent{"This week's question", "Cwestiwn yr wythnos"};
inline constexpr Phrase pollNone{"There is no poll yet. Start one below.", "Does dim pôl eto. Dechreuwch un isod."};
inline constexpr Phrase pollStarted{"Started {1} · poll {2}", "Dechreuwyd {1} · pôl {2}"};
inline constexpr Phrase welsh{"Welsh", "Cymraeg"};
inline constexpr Phrase english{"English", "Saesneg"};
inline constexpr Phrase question{"Question", "Cwestiwn"};
inline constexpr Phrase answerN{"Answer {1}", "Ateb {1}"};
inline constexpr Phrase pollResults{"Results so far", "Y canlyniadau hyd yma"};
inline constexpr Phrase pollLiveHint{"The chart follows the votes by itself, every few seconds.",
                                     "Mae'r siart yn dilyn y pleidleisiau ei hun, bob ychydig eiliadau."};
inline constexpr Phrase totalVotes{"{1} votes in all", "{1} pleidlais i gyd"};
inline constexpr Phrase updatedAt{"updated {1}", "diweddarwyd {1}"};
inline constexpr Phrase pollNew{"Start a new poll", "Dechrau pôl newydd"};
inline constexpr Phrase pollNewIntro{"Write the question and its three answers in both languages. The app counts the votes by the Welsh answers, so they must all differ. The new poll starts with no votes; this week's poll moves to the past polls.",
                                     "Ysgrifennwch y cwestiwn a'i dri ateb yn y ddwy iaith. Mae'r ap yn cyfrif y pleidleisiau yn ôl yr atebion Cymraeg, felly rhaid iddyn nhw i gyd fod yn wahanol. Mae'r pôl newydd yn dechrau heb bleidlais; mae pôl yr wythnos hon yn symud at y polau blaenorol."};
inline constexpr Phrase pollNewButton{"Start the new poll", "Dechrau'r pôl newydd"};
inline constexpr Phrase pollNewConfirm{"Start the new poll now? This week's poll ends.", "Dechrau'r pôl newydd nawr? Daw pôl yr wythnos hon i ben."};
inline constexpr Phrase pollPublished{"The new poll is in the app now. Its votes start from nought.",
                                      "Mae'r pôl newydd yn yr ap nawr. Mae ei bleidleisiau'n dechrau o ddim."};
inline constexpr Phrase pollPast{"Past polls", "Polau blaenorol"};
inline constexpr Phrase pollPastNone{"No earlier polls yet.", "Dim polau cynharach eto."};
inline constexpr Phrase pollFieldQuestion{"the {1} question", "y cwestiwn {1}"};
inline constexpr Phrase pollFieldAnswer{"{1} answer {2}", "ateb {1} {2}"};
inline constexpr Phrase pollEmpty{"Please fill in {1}.", "Llenwch {1}, os gwelwch yn dda."};
inline constexpr Phrase pollTooLong{"Please shorten {1}.", "Byrhewch {1}, os gwelwch yn dda."};
inline constexpr Phrase pollNotText{"Please take the line break or control character out of {1}.",
                                    "Tynnwch y toriad llinell neu'r nod rheoli o {1}, os gwelwch yn dda."};
inline constexpr Phrase pollWelshRepeated{"Two Welsh answers are the same. The app counts the votes by the Welsh answers, so each one must be different.",
                                          "Mae dau ateb Cymraeg yr un fath. Mae'r ap yn cyfrif y pleidleisiau yn ôl yr atebion Cymraeg, felly rhaid i bob un fod yn wahanol."};
inline constexpr Phrase pollNotStarted{"The new poll was not started.", "Ni ddechreuwyd y pôl newydd."};

} // namespace bramble::words
