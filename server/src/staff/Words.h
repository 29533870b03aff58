/*
 * Holds the wording of the staff desk as compile-time constants, grouped by page. Each Phrase
 * gives the English first and the Welsh second; a page hands one to say together with its values,
 * and the first value replaces {1}, the second {2}. Both halves of a phrase use the same numbers,
 * though not always in the same place in the sentence, so a change to one half has to keep the
 * numbers of the other. Being inline, each constant is one object shared by the sources that
 * include it, so code may keep a pointer to it, as VideosPage::add does.
 */
#pragma once
#include "DeskLanguage.h"

// Every text of the staff desk, in English and Welsh side by side. "{1}", "{2}" are filled in
// by DeskLanguage::say.
namespace bramble::words {

// The frame of every page
inline constexpr Phrase deskName{"Staff desk", "Desg y staff"};
// The show's name is the same in both languages, but still a Phrase, so pages can treat it like
// any other text.
inline constexpr Phrase showName{"Bramble a Fidget", "Bramble a Fidget"};
inline constexpr Phrase signedInAs{"Signed in as {1}", "Wedi mewngofnodi fel {1}"};
inline constexpr Phrase signOut{"Sign out", "Allgofnodi"};
// The halves are crossed on purpose: the English page offers "Cymraeg" and the Welsh page
// "English", so that the reader looking for the other language finds it in that language. Compare
// welsh and english further down, which name a language in the reader's own.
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
// Says only that the pair does not match. Naming the wrong half would tell anyone who tries names
// which of them belong to a member.
inline constexpr Phrase signInRefused{"That name and password do not match. Please try again.",
                                      "Nid yw'r enw a'r cyfrinair yn cyfateb. Rhowch gynnig arall arni."};
// The wait is part of the wording and has no placeholder, so it reads a quarter of an hour
// whatever limits the desk is configured with.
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
// {1} takes the name of a place that reads well in mid-sentence: with "Videos" it gives "Back to
// Videos".
inline constexpr Phrase backTo{"Back to {1}", "Yn ôl i {1}"};
// The text promises that nothing was changed, so it suits only a failure that leaves no part of a
// change behind.
inline constexpr Phrase somethingWrong{"Something went wrong on the server; nothing was changed. Please try again.",
                                       "Aeth rhywbeth o'i le ar y gweinydd; ni newidiwyd dim. Rhowch gynnig arall arni."};
inline constexpr Phrase tooLarge{"That file is too large for the desk.", "Mae'r ffeil honno'n rhy fawr i'r ddesg."};

// The poll
inline constexpr Phrase pollTitle{"Poll of the week", "Pôl yr wythnos"};
inline constexpr Phrase pollCurrent{"This week's question", "Cwestiwn yr wythnos"};
inline constexpr Phrase pollNone{"There is no poll yet. Start one below.", "Does dim pôl eto. Dechreuwch un isod."};
inline constexpr Phrase pollStarted{"Started {1} · poll {2}", "Dechreuwyd {1} · pôl {2}"};
// The language names as the reader calls them: the Welsh half of english is "Saesneg". They differ
// from otherLanguage, which names a language in that language.
inline constexpr Phrase welsh{"Welsh", "Cymraeg"};
inline constexpr Phrase english{"English", "Saesneg"};
inline constexpr Phrase question{"Question", "Cwestiwn"};
inline constexpr Phrase answerN{"Answer {1}", "Ateb {1}"};
inline constexpr Phrase pollResults{"Results so far", "Y canlyniadau hyd yma"};
inline constexpr Phrase pollLiveHint{"The chart follows the votes by itself, every few seconds.",
                                     "Mae'r siart yn dilyn y pleidleisiau ei hun, bob ychydig eiliadau."};
// Welsh keeps a noun singular after a number, so "pleidlais" is not a forgotten plural. The same
// holds for "e-bost" in retriedAll.
inline constexpr Phrase totalVotes{"{1} votes in all", "{1} pleidlais i gyd"};
inline constexpr Phrase updatedAt{"updated {1}", "diweddarwyd {1}"};
inline constexpr Phrase pollNew{"Start a new poll", "Dechrau pôl newydd"};
// Three answers is fixed in this wording, so a poll with another number of answers would need a
// new text here. It also gives staff the reason for the rule that pollWelshRepeated reports: votes
// are counted by the Welsh answer.
inline constexpr Phrase pollNewIntro{"Write the question and its three answers in both languages. The app counts the votes by the Welsh answers, so they must all differ. The new poll starts with no votes; this week's poll moves to the past polls.",
                                     "Ysgrifennwch y cwestiwn a'i dri ateb yn y ddwy iaith. Mae'r ap yn cyfrif y pleidleisiau yn ôl yr atebion Cymraeg, felly rhaid iddyn nhw i gyd fod yn wahanol. Mae'r pôl newydd yn dechrau heb bleidlais; mae pôl yr wythnos hon yn symud at y polau blaenorol."};
inline constexpr Phrase pollNewButton{"Start the new poll", "Dechrau'r pôl newydd"};
inline constexpr Phrase pollNewConfirm{"Start the new poll now? This week's poll ends.", "Dechrau'r pôl newydd nawr? Daw pôl yr wythnos hon i ben."};
inline constexpr Phrase pollPublished{"The new poll is in the app now. Its votes start from nought.",
                                      "Mae'r pôl newydd yn yr ap nawr. Mae ei bleidleisiau'n dechrau o ddim."};
inline constexpr Phrase pollPast{"Past polls", "Polau blaenorol"};
inline constexpr Phrase pollPastNone{"No earlier polls yet.", "Dim polau cynharach eto."};
// A piece of a sentence, hence the small letter and no full stop. With "Welsh" as {1} it becomes
// "the Welsh question", which fits into pollEmpty as "Please fill in the Welsh question."
inline constexpr Phrase pollFieldQuestion{"the {1} question", "y cwestiwn {1}"};
// Takes the language first and the answer's number second, as in "Welsh answer 2". The Welsh half
// turns the words round but keeps the numbering of the values.
inline constexpr Phrase pollFieldAnswer{"{1} answer {2}", "ateb {1} {2}"};
inline constexpr Phrase pollEmpty{"Please fill in {1}.", "Llenwch {1}, os gwelwch yn dda."};
inline constexpr Phrase pollTooLong{"Please shorten {1}.", "Byrhewch {1}, os gwelwch yn dda."};
inline constexpr Phrase pollNotText{"Please take the line break or control character out of {1}.",
                                    "Tynnwch y toriad llinell neu'r nod rheoli o {1}, os gwelwch yn dda."};
inline constexpr Phrase pollWelshRepeated{"Two Welsh answers are the same. The app counts the votes by the Welsh answers, so each one must be different.",
                                          "Mae dau ateb Cymraeg yr un fath. Mae'r ap yn cyfrif y pleidleisiau yn ôl yr atebion Cymraeg, felly rhaid i bob un fod yn wahanol."};
inline constexpr Phrase pollNotStarted{"The new poll was not started.", "Ni ddechreuwyd y pôl newydd."};

// Photos and messages for the programme
inline constexpr Phrase photosTitle{"Photos for the programme", "Lluniau i'r rhaglen"};
inline constexpr Phrase photosIntro{"Pictures children sent to the show with the box \"Submit to Bramble a Fidget\" ticked (they accepted the terms), newest first.",
                                    "Lluniau a anfonodd plant at y rhaglen gyda'r blwch \"Anfon at Bramble a Fidget\" wedi'i dicio (maen nhw wedi derbyn yr amodau), y diweddaraf yn gyntaf."};
inline constexpr Phrase photosNone{"No photos here yet.", "Dim lluniau yma eto."};
inline constexpr Phrase messagesTitle{"Messages for the programme", "Negeseuon i'r rhaglen"};
// This tells staff that each opening of a message is logged, as addressLogged does on the opened
// page. Code that shows a sender's address has to keep to that, or both texts become untrue.
inline constexpr Phrase messagesIntro{"Messages children sent to the show from the app, newest first. A sender's address shows only when you open the message, and each opening is written in the audit log.",
                                      "Negeseuon a anfonodd plant at y rhaglen o'r ap, y diweddaraf yn gyntaf. Dim ond pan fyddwch yn agor y neges y daw cyfeiriad yr anfonwr i'r golwg, ac mae pob agoriad yn cael ei gofnodi yn y log archwilio."};
inline constexpr Phrase messagesNone{"No messages here yet.", "Dim negeseuon yma eto."};
// {1} is a count in this group of filters, not a name: 12 items give "All (12)".
inline constexpr Phrase filterAll{"All ({1})", "Y cyfan ({1})"};
inline constexpr Phrase filterUnmarked{"Not yet marked ({1})", "Heb eu marcio ({1})"};
inline constexpr Phrase filterOnAir{"On air ({1})", "Ar yr awyr ({1})"};
inline constexpr Phrase filterNotForBroadcast{"Not for broadcast ({1})", "Nid ar gyfer darlledu ({1})"};
inline constexpr Phrase showWhich{"Show", "Dangos"};
inline constexpr Phrase markOnAir{"On air", "Ar yr awyr"};
inline constexpr Phrase markNotForBroadcast{"Not for broadcast", "Nid ar gyfer darlledu"};
inline constexpr Phrase markClear{"Clear the mark", "Clirio'r marc"};
inline constexpr Phrase markedBy{"marked by {1}", "marciwyd gan {1}"};
inline constexpr Phrase open{"Open", "Agor"};
inline constexpr Phrase deleteIt{"Delete", "Dileu"};
inline constexpr Phrase sentOn{"Sent {1}", "Anfonwyd {1}"};
inline constexpr Phrase subject{"Subject", "Pwnc"};
inline constexpr Phrase message{"Message", "Neges"};
inline constexpr Phrase noSubject{"(no subject)", "(dim pwnc)"};
inline constexpr Phrase noMessage{"(no message)", "(dim neges)"};
inline constexpr Phrase senderAddress{"Sender's address", "Cyfeiriad yr anfonwr"};
inline constexpr Phrase addressLogged{"Opening this page was written in the audit log.", "Cafodd agor y dudalen hon ei gofnodi yn y log archwilio."};
inline constexpr Phrase photoAlt{"Photo sent {1}", "Llun a anfonwyd {1}"};
// Names one photo by number, "Photo 12". Notices such as deleted take a name of this kind as their
// {1}: "Photo 12 is deleted."
inline constexpr Phrase photoN{"Photo {1}", "Llun {1}"};
inline constexpr Phrase messageN{"Message {1}", "Neges {1}"};
inline constexpr Phrase deletePhotoConfirm{"Delete this photo for good? Its picture is deleted too.", "Dileu'r llun hwn am byth? Mae'r ffeil yn cael ei dileu hefyd."};
inline constexpr Phrase deleteMessageConfirm{"Delete this message for good?", "Dileu'r neges hon am byth?"};
// The Welsh half puts the name first, then a colon, then the mark in quotation marks. Both halves
// repeat the wording of markOnAir in small letters, so a new label there means a change here too.
inline constexpr Phrase markedOnAir{"{1} is marked on air.", "{1}: y marc yw \"ar yr awyr\"."};
inline constexpr Phrase markedNotForBroadcast{"{1} is marked not for broadcast.", "{1}: y marc yw \"nid ar gyfer darlledu\"."};
inline constexpr Phrase markCleared{"{1} has no mark now.", "{1}: dim marc nawr."};
// The verb comes first in the Welsh, so {1} ends the sentence there and begins it in English. This
// is why sentences are kept whole here and not joined from pieces around a name.
inline constexpr Phrase deleted{"{1} is deleted.", "Dilëwyd {1}."};
inline constexpr Phrase newer{"Newer", "Mwy newydd"};
inline constexpr Phrase older{"Older", "Hŷn"};
inline constexpr Phrase pageN{"Page {1}", "Tudalen {1}"};

// Videos
inline constexpr Phrase videosTitle{"Videos", "Fideos"};
inline constexpr Phrase videosIntro{"The videos of the app's Watch screen, in the order it shows them. Drag a video, or use its arrows, to move it. The app follows the next time a child opens Watch.",
                                    "Fideos sgrin Gwylio'r ap, yn y drefn y mae'n eu dangos. Llusgwch fideo, neu defnyddiwch ei saethau, i'w symud. Mae'r ap yn dilyn y tro nesaf y bydd plentyn yn agor Gwylio."};
inline constexpr Phrase videosNone{"There are no videos yet. Add one below.", "Does dim fideos eto. Ychwanegwch un isod."};
// Used twice on the videos page, as the badge of a row and as a choice in the form for a new
// video, so the words must suit both a state and an option. videoHidden is its counterpart in both
// places.
inline constexpr Phrase videoShown{"In the app", "Yn yr ap"};
inline constexpr Phrase videoHidden{"Hidden from the app", "Cudd rhag yr ap"};
// A command, where videoHidden is a state. A row shows the badge for what the video is and the
// button for what it can become, so a video marked "In the app" has the button "Hide from the
// app".
inline constexpr Phrase videoHide{"Hide from the app", "Cuddio rhag yr ap"};
inline constexpr Phrase videoShow{"Show in the app", "Dangos yn yr ap"};
inline constexpr Phrase moveUp{"Move up", "Symud i fyny"};
inline constexpr Phrase moveDown{"Move down", "Symud i lawr"};
inline constexpr Phrase dragToMove{"Drag to move", "Llusgwch i symud"};
// Has to be written words::remove inside VideosPage, where the plain name means the member
// function. The same goes for privacy below.
inline constexpr Phrase remove{"Remove", "Tynnu"};
// The question asked before the remove button's form is sent. It warns that the files go as well,
// since hiding the video is the way to keep them.
inline constexpr Phrase videoRemoveConfirm{"Remove this video from the app for good? Its files are deleted.",
                                           "Tynnu'r fideo hwn o'r ap am byth? Mae ei ffeiliau'n cael eu dileu."};
// The video's name in notices and rows, filled with its id. For id 7 it gives "Video 7", which
// then goes into videoAdded: "Video 7 is at the end of the list."
inline constexpr Phrase videoN{"Video {1}", "Fideo {1}"};
inline constexpr Phrase videoAdd{"Add a video", "Ychwanegu fideo"};
// The size and the file types are typed out here and do not follow the code. 256 MB is
// StaffDesk::maxUpload (256 * 1024 * 1024 = 268,435,456 bytes), and the four endings are also in
// the form's accept list and in videoBadMedia. Change them together.
inline constexpr Phrase videoAddIntro{"It goes at the end of the list. The picture is the video's tile in the app (a JPEG); the video is an .mp4, .m4v, .webm or .ogv file of up to 256 MB.",
                                      "Mae'n mynd ar ddiwedd y rhestr. Y llun yw teilsen y fideo yn yr ap (JPEG); mae'r fideo yn ffeil .mp4, .m4v, .webm neu .ogv hyd at 256 MB."};
inline constexpr Phrase title{"Title", "Teitl"};
inline constexpr Phrase thumbnail{"Picture (JPEG)", "Llun (JPEG)"};
inline constexpr Phrase mediaFile{"Video file", "Ffeil fideo"};
// The label is translated, but the values the form posts are not: they are "anybody" and "nowhere"
// in either language.
inline constexpr Phrase privacy{"Who sees it", "Pwy sy'n ei weld"};
inline constexpr Phrase videoAddButton{"Add the video", "Ychwanegu'r fideo"};
inline constexpr Phrase videoAdded{"{1} is at the end of the list.", "Mae {1} ar ddiwedd y rhestr."};
inline constexpr Phrase videoMoved{"{1} has moved.", "Mae {1} wedi symud."};
inline constexpr Phrase videoOrderSaved{"The new order is saved.", "Mae'r drefn newydd wedi'i chadw."};
inline constexpr Phrase videoNowShown{"{1} is in the app now.", "Mae {1} yn yr ap nawr."};
inline constexpr Phrase videoNowHidden{"{1} is hidden from the app now.", "Mae {1} yn gudd rhag yr ap nawr."};
inline constexpr Phrase videoRemoved{"{1} is removed.", "Tynnwyd {1}."};
// The three reasons from here on are full sentences, because the page adds a space and
// videoNotAdded after them: "The picture must be a JPEG file. The video was not added."
inline constexpr Phrase videoBadTitle{"Please give the video a title of one line.", "Rhowch deitl un llinell i'r fideo, os gwelwch yn dda."};
inline constexpr Phrase videoBadThumbnail{"The picture must be a JPEG file.", "Rhaid i'r llun fod yn ffeil JPEG."};
inline constexpr Phrase videoBadMedia{"The video must be an .mp4, .m4v, .webm or .ogv file.", "Rhaid i'r fideo fod yn ffeil .mp4, .m4v, .webm neu .ogv."};
inline constexpr Phrase videoNotAdded{"The video was not added.", "Ni ychwanegwyd y fideo."};

// Documents
inline constexpr Phrase documentsTitle{"Documents", "Dogfennau"};
inline constexpr Phrase documentsIntro{"The documents the app fetches at every start. A new version is checked before it is published; devices take it at their next start because its number rises.",
                                       "Y dogfennau y mae'r ap yn eu nôl bob tro y mae'n dechrau. Mae fersiwn newydd yn cael ei gwirio cyn ei chyhoeddi; mae dyfeisiau'n ei chymryd y tro nesaf y byddan nhw'n dechrau am fod ei rhif yn codi."};
inline constexpr Phrase documentsNone{"No documents are published.", "Does dim dogfennau wedi'u cyhoeddi."};
inline constexpr Phrase versionN{"version {1}", "fersiwn {1}"};
inline constexpr Phrase publishedAs{"Published as version {1} · {2}", "Wedi'i chyhoeddi fel fersiwn {1} · {2}"};
// In brackets and in small letters because it reads as an addition to a line such as publishedAs,
// not as a line of its own.
inline constexpr Phrase restoredFrom{"(the content of version {1})", "(cynnwys fersiwn {1})"};
inline constexpr Phrase keptVersions{"Kept versions ({1})", "Fersiynau a gadwyd ({1})"};
inline constexpr Phrase uploadNew{"Upload a new version", "Llwytho fersiwn newydd"};
inline constexpr Phrase checkFile{"Check the file", "Gwirio'r ffeil"};
inline constexpr Phrase rollBackTo{"Roll back to version {1}", "Mynd yn ôl i fersiwn {1}"};
inline constexpr Phrase noEarlier{"No earlier version is kept yet.", "Does dim fersiwn gynharach wedi'i chadw eto."};
inline constexpr Phrase reviewTitle{"Check {1} before publishing", "Gwirio {1} cyn cyhoeddi"};
inline constexpr Phrase reviewIntro{"What changes against the published version {1}, line by line:", "Beth sy'n newid o'i gymharu â'r fersiwn gyhoeddedig {1}, fesul llinell:"};
inline constexpr Phrase publishAs{"Publish as version {1}", "Cyhoeddi fel fersiwn {1}"};
inline constexpr Phrase cancel{"Cancel", "Canslo"};
inline constexpr Phrase rollbackTitle{"Roll {1} back", "Mynd â {1} yn ôl"};
// Three versions meet here: {1} is the old one whose content returns, {2} the new number it gets,
// {3} the one published now. Going back to 3 while 5 is published might read 3, 6 and 5. The
// number has to rise, not return to 3, because a rising number is what makes devices fetch the
// document.
inline constexpr Phrase rollbackIntro{"Rolling back publishes the content of version {1} again as version {2}, so devices take it. What changes against the published version {3}:",
                                      "Mae mynd yn ôl yn cyhoeddi cynnwys fersiwn {1} eto fel fersiwn {2}, fel bod dyfeisiau'n ei chymryd. Beth sy'n newid o'i gymharu â'r fersiwn gyhoeddedig {3}:"};
inline constexpr Phrase rollBack{"Roll back", "Mynd yn ôl"};
// Starting with "lines:" keeps the English right for any count: "lines: 1 added, 0 removed".
inline constexpr Phrase diffSummary{"lines: {1} added, {2} removed", "llinellau: {1} wedi'u hychwanegu, {2} wedi'u tynnu"};
inline constexpr Phrase diffSame{"No changes: this file is the same as the published version.", "Dim newid: mae'r ffeil hon yr un fath â'r fersiwn gyhoeddedig."};
inline constexpr Phrase documentPublished{"{1} is published as version {2}. Devices take it at their next start.",
                                          "Mae {1} wedi'i chyhoeddi fel fersiwn {2}. Mae dyfeisiau'n ei chymryd y tro nesaf y byddan nhw'n dechrau."};
// The values are not in the order of rollbackIntro: here {1} is the document, {2} the version
// whose content returns and {3} the new number.
inline constexpr Phrase documentRolledBack{"{1} is back to the content of version {2}, published as version {3}.",
                                           "Mae {1} yn ôl at gynnwys fersiwn {2}, wedi'i chyhoeddi fel fersiwn {3}."};
// {1} is the detail of what is wrong with the XML. Unlike the video reasons, this sentence says
// itself that nothing was published, so no second phrase is needed after it.
inline constexpr Phrase documentNotXml{"This file is not a well-formed XML document ({1}). Nothing was published.",
                                       "Nid yw'r ffeil hon yn ddogfen XML ddilys ({1}). Ni chyhoeddwyd dim."};
// {1} is the element found in the upload, {2} the document and {3} the element expected. The angle
// brackets are plain text, not markup: in HTML they have to be escaped, or a browser would take
// the element's name for a tag and not show it.
inline constexpr Phrase documentWrongRoot{"This file's main element is <{1}>, but the published {2} has <{3}>. The app would not take it, so nothing was published. Is it the right file?",
                                          "Prif elfen y ffeil hon yw <{1}>, ond mae gan {2} gyhoeddedig <{3}>. Ni fyddai'r ap yn ei chymryd, felly ni chyhoeddwyd dim. Ai dyma'r ffeil gywir?"};
inline constexpr Phrase documentNoFile{"Please choose a file first.", "Dewiswch ffeil yn gyntaf, os gwelwch yn dda."};
inline constexpr Phrase documentGone{"That upload is no longer waiting; please upload the file again.", "Nid yw'r llwyth hwnnw'n aros mwyach; llwythwch y ffeil eto, os gwelwch yn dda."};
inline constexpr Phrase documentMissing{"The versions list names it, but there is no such file yet, so devices cannot fetch it. Upload one to publish it.",
                                        "Mae'r rhestr fersiynau yn ei henwi, ond does dim ffeil o'r fath eto, felly ni all dyfeisiau ei nôl. Llwythwch un i'w chyhoeddi."};
inline constexpr Phrase docLangEn{"The app's English texts", "Testunau Saesneg yr ap"};
inline constexpr Phrase docLangCy{"The app's Welsh texts", "Testunau Cymraeg yr ap"};
inline constexpr Phrase docVodEn{"The video lists, in English", "Y rhestrau fideo, yn Saesneg"};
inline constexpr Phrase docVodCy{"The video lists, in Welsh", "Y rhestrau fideo, yn Gymraeg"};
inline constexpr Phrase docSettings{"The app's settings", "Gosodiadau'r ap"};
inline constexpr Phrase docGames{"The race game's tracks", "Traciau'r gêm rasio"};

// The outbox
inline constexpr Phrase outboxTitle{"Outbox", "Post allan"};
inline constexpr Phrase outboxIntro{"The mail the app's children send through the server: to their friends and to the show.",
                                    "Y post y mae plant yr ap yn ei anfon drwy'r gweinydd: at eu ffrindiau ac at y rhaglen."};
inline constexpr Phrase outboxQueued{"Waiting to go", "Yn aros i fynd"};
inline constexpr Phrase outboxSent{"Sent", "Wedi'u hanfon"};
inline constexpr Phrase outboxFailed{"Failed", "Wedi methu"};
// --smtp is the option as typed on the command line, so it stays the same in both languages.
inline constexpr Phrase outboxNoRelay{"The server has no mail relay (--smtp), so mail waits here and is not sent.",
                                      "Does gan y gweinydd ddim cyfnewidfa bost (--smtp), felly mae'r post yn aros yma a heb ei anfon."};
inline constexpr Phrase outboxFailedTitle{"Mail that failed", "Post a fethodd"};
inline constexpr Phrase outboxFailedNone{"Nothing has failed.", "Does dim wedi methu."};
inline constexpr Phrase outboxFailedIntro{"The relay refused these, or they could not be delivered after many tries. Try again once the problem is mended.",
                                          "Gwrthododd y gyfnewidfa'r rhain, neu ni ellid eu danfon ar ôl llawer o gynigion. Rhowch gynnig arall arni ar ôl trwsio'r broblem."};
inline constexpr Phrase tryAgain{"Try again", "Rhoi cynnig arall"};
inline constexpr Phrase tryAllAgain{"Try them all again", "Rhoi cynnig arall ar y cyfan"};
inline constexpr Phrase mailN{"Mail {1}", "E-bost {1}"};
inline constexpr Phrase reason{"Reason", "Rheswm"};
inline constexpr Phrase attempts{"Tries", "Cynigion"};
inline constexpr Phrase queuedAt{"Queued on", "Dyddiad"};
inline constexpr Phrase withPicture{"with a picture", "gyda llun"};
// {1} is a name here, as mailN makes it: "Mail 4 is back in the queue." In retriedAll, {1} is a
// bare count instead: "3 mails are back in the queue."
inline constexpr Phrase retried{"{1} is back in the queue.", "Mae {1} yn ôl yn y ciw."};
inline constexpr Phrase retriedAll{"{1} mails are back in the queue.", "Mae {1} e-bost yn ôl yn y ciw."};

} // namespace bramble::words
