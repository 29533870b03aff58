#!/usr/bin/env python3
"""The staff desk in a real browser: headless Chromium against the real bramble-server on
127.0.0.1, as a producer uses it. Screenshots of every page go to --shots.

    test_desk_browser.py --server BIN --seed DIR --sample DIR --fixtures DIR --shots DIR
"""

import argparse
import os
import sys
import time
import unittest
import urllib.parse

import deskkit

ARGS = None
NAME, PASSWORD = "sian", "a good long password"


def cookie_header(browser):
    return {"Cookie": "bramble_desk=" + browser.cookie("bramble_desk")}


class DeskInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.relay = deskkit.SmtpRelay()
        cls.server = deskkit.DeskServer(ARGS.server, ARGS.seed, ARGS.sample,
                                        ["--smtp", f"smtp://127.0.0.1:{cls.relay.port}", "--smtp-retry", "1"])
        cls.server.add_staff(NAME, PASSWORD)
        cls.server.start()
        cls.desk = cls.server.desk
        cls.b = deskkit.Browser(ARGS.shots)

    @classmethod
    def tearDownClass(cls):
        cls.b.quit()
        cls.server.stop()
        cls.relay.close()

    def signed_in(self, lang="en"):
        if not self.b.cookie("bramble_desk"):
            self.b.sign_in(self.desk, NAME, PASSWORD, lang)
            self.assertEqual(self.b.url_path(), f"/{lang}/poll")

    def page(self, path):
        self.signed_in()
        self.b.get(self.desk + path)
        self.assertEqual(self.b.url_path(), path)

    # Access

    def test_01_without_a_session_every_page_leads_to_sign_in(self):
        for path in ["/en/poll", "/cy/photos", "/en/documents", "/en/poll/chart"]:
            status, headers, _ = deskkit.http("GET", self.desk + path)
            self.assertEqual(status, 303, path)
            self.assertEqual(headers["Location"], "/" + path[1:3] + "/signin")
        status, headers, _ = deskkit.http("POST", self.desk + "/en/poll", "cy_question=x",
                                          {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual((status, headers["Location"]), (303, "/en/signin"))
        self.b.get(self.desk + "/en/videos")
        self.assertEqual(self.b.url_path(), "/en/signin")
        self.b.shot("signin-en")
        self.b.find("a.lang").click()
        self.assertEqual(self.b.url_path(), "/cy/signin")
        self.assertIn("Mewngofnodi", self.b.text("h1"))
        self.b.shot("signin-cy")

    def test_02_a_wrong_password_is_refused(self):
        started = time.monotonic()
        self.b.sign_in(self.desk, NAME, "not the password")
        self.assertGreaterEqual(time.monotonic() - started, 1.0)
        self.assertEqual(self.b.url_path(), "/en/signin")
        self.assertIn("do not match", self.b.text(".notice.error"))
        self.assertEqual(self.b.cookie("bramble_desk"), "")
        self.b.shot("signin-refused-en")

    def test_03_signing_in_opens_the_page_asked_for(self):
        self.b.get(self.desk + "/en/poll")
        self.b.sign_in(self.desk, NAME, PASSWORD)
        self.assertEqual(self.b.url_path(), "/en/poll")
        cookie = self.b.driver.get_cookie("bramble_desk")
        self.assertTrue(cookie["httpOnly"])
        self.assertEqual(cookie["sameSite"], "Strict")
        self.assertEqual(len(cookie["value"]), 64)
        self.assertIn(f"Signed in as {NAME}", self.b.text("header"))

    def test_04_a_post_without_the_form_token_is_refused(self):
        self.signed_in()
        before = self.server.app_get("wufoo/wufoo_data.php")[2]
        fields = {"cy_question": "Cwestiwn?", "cy_answer1": "Un", "cy_answer2": "Dau", "cy_answer3": "Tri",
                  "en_question": "Question?", "en_answer1": "One", "en_answer2": "Two", "en_answer3": "Three"}
        headers = {"Content-Type": "application/x-www-form-urlencoded", **cookie_header(self.b)}
        for token in [None, "0" * 64]:
            body = dict(fields) if token is None else dict(fields, csrf=token)
            status, _, reply = deskkit.http("POST", self.desk + "/en/poll", deskkit.form(body), headers)
            self.assertEqual(status, 403, token)
            self.assertIn(b"This form has expired", reply)
        self.assertEqual(self.server.app_get("wufoo/wufoo_data.php")[2], before)

    # The poll

    def test_10_a_new_poll_and_its_live_chart(self):
        self.page("/en/poll")
        texts = {"cy_question": "Pa liw yw dy gi?", "cy_answer1": "Brown", "cy_answer2": "Du a gwyn",
                 "cy_answer3": "Euraidd", "en_question": "What colour is your dog?", "en_answer1": "Brown",
                 "en_answer2": "Black and white", "en_answer3": "Golden"}
        for name, value in texts.items():
            self.b.fill("#" + name, value)
        self.b.submit(".new-poll button[type=submit]")
        self.b.wait_for(lambda: self.b.find_all(".notice.ok"))
        self.assertIn("The new poll is in the app now", self.b.text(".notice.ok"))
        self.assertIn("What colour is your dog?", self.b.text(".current-poll"))
        data = self.server.app_get("wufoo/wufoo_data.php")[2].decode()
        self.assertIn("Pa liw yw dy gi?", data)
        self.assertIn("What colour is your dog?", data)
        # The earlier poll has moved to the past polls.
        self.assertIn("Which game does your dog like best?", self.b.text(".past-polls"))

        count = lambda n: int(self.b.find(f".poll-chart .answer{n}").get_attribute("data-count"))
        self.assertEqual([count(1), count(2), count(3)], [0, 0, 0])
        for label in ["Du a gwyn", "Du a gwyn", "Du a gwyn", "Brown"]:
            self.assertEqual(self.server.vote(label)[0], 200)
        # No reload: the chart follows by itself.
        self.b.wait_for(lambda: count(2) == 3 and count(1) == 1, 20, "the chart did not follow the votes")
        self.assertIn("4 votes in all", self.b.text(".chart-total"))
        self.assertIn("75%", self.b.text(".results"))
        self.b.shot("poll-en")
        self.b.get(self.desk + "/cy/poll")
        self.assertIn("4 pleidlais i gyd", self.b.text(".chart-total"))
        self.b.shot("poll-cy")

    def test_11_a_new_poll_is_checked_as_the_app_needs_it(self):
        self.page("/en/poll")
        texts = {"cy_question": "Cwestiwn?", "cy_answer1": "Ie", "cy_answer2": "Na", "cy_answer3": "Ie",
                 "en_question": "Question?", "en_answer1": "Yes", "en_answer2": "No", "en_answer3": "Yes, really"}
        for name, value in texts.items():
            self.b.fill("#" + name, value)
        self.b.submit(".new-poll button[type=submit]")
        self.b.wait_for(lambda: self.b.find_all(".new-poll .notice.error"))
        self.assertIn("Two Welsh answers are the same", self.b.text(".new-poll .notice.error"))
        self.assertEqual(self.b.find("#cy_answer3").get_attribute("aria-invalid"), "true")
        self.assertEqual(self.b.find("#en_answer3").get_attribute("value"), "Yes, really")  # kept for mending
        self.assertNotIn("Cwestiwn?", self.server.app_get("wufoo/wufoo_data.php")[2].decode())
        self.b.shot("poll-refused-en")

    # Photos and messages for the programme

    def send_photo(self, to, message, glimmet="true"):
        jpeg = open(os.path.join(ARGS.fixtures, "media", "tiny.jpg"), "rb").read()
        name = self.server.upload_photo(jpeg)
        self.server.send_mail(to_email=to, from_email="parent@example.org", message=message,
                              subject="Photo from Bramble a Fidget", attachment=name, include_glimmet=glimmet)
        return name

    def audit(self):
        return self.server.admin("staff", "audit")[1]

    def test_20_photos_for_the_programme(self):
        self.send_photo("friend@example.org", "For my friend")          # the friend's copy
        friends = os.listdir(os.path.join(self.server.data, "uploads"))
        picture = self.send_photo(deskkit.SHOW_MAILBOX, "Rex loves the ball!")  # the show's copy
        self.page("/en/photos")
        cards = self.b.find_all(".photo-grid .item")
        self.assertEqual(len(cards), 1)
        self.assertIn("Rex loves the ball!", cards[0].text)
        self.assertNotIn("For my friend", self.b.text("main"))
        self.assertNotIn("parent@example.org", self.b.driver.page_source)
        self.b.wait_for(lambda: self.b.driver.execute_script(
            "return document.querySelector('.photo-grid img').naturalWidth") > 0)

        self.b.submit(".photo-grid .item .mark-on-air", confirm=False)
        self.b.wait_for(lambda: self.b.find_all(".notice.ok"))
        self.assertRegex(self.b.text(".notice.ok"), r"Photo \d+ is marked on air\.")
        self.assertIn("On air", self.b.text(".photo-grid .item .badge"))
        self.assertIn("On air (1)", self.b.text(".filters"))
        self.b.shot("photos-en")
        self.b.get(self.desk + "/cy/photos")
        self.assertIn("Ar yr awyr", self.b.text(".photo-grid .item .badge"))
        self.b.shot("photos-cy")

        # Opening one shows the sender's address, and is written in the audit log.
        self.b.get(self.desk + "/en/photos")
        self.b.find(".photo-grid .item a.open").click()
        self.b.wait_for(lambda: self.b.find_all(".opened"))
        photo_id = self.b.find(".opened").get_attribute("data-id")
        self.assertEqual(self.b.text(".opened .address"), "parent@example.org")
        self.assertIn(f"{NAME}  opened photo #{photo_id} with the sender's address", self.audit())
        self.assertIn(f"{NAME}  marked photo #{photo_id} on air", self.audit())
        self.b.shot("photo-opened-en")

        self.b.submit(".opened .delete")
        self.b.wait_for(lambda: self.b.url_path() == "/en/photos")
        self.assertIn(f"Photo {photo_id} is deleted.", self.b.text(".notice.ok"))
        self.assertEqual(self.b.find_all(".photo-grid .item"), [])
        uploads = os.listdir(os.path.join(self.server.data, "uploads"))
        self.assertNotIn(picture, uploads)
        self.assertEqual(uploads, friends)  # the friend's picture stays

    def test_21_messages_for_the_programme(self):
        for subject, text in [("Hello Bramble", "Our dog Pip says woof."), ("A question", "How old is Fidget?")]:
            self.server.send_mail(to_email=deskkit.SHOW_MAILBOX, from_email="child@example.org", subject=subject,
                                  message=text, include_glimmet="yes")
        self.page("/en/messages")
        items = self.b.find_all(".letters .item")
        self.assertEqual([i.find_element("css selector", ".subject").text for i in items], ["A question", "Hello Bramble"])
        self.assertIn("Our dog Pip says woof.", self.b.text(".letters"))
        self.assertNotIn("child@example.org", self.b.driver.page_source)
        self.b.submit("#" + items[1].get_attribute("id") + " .mark-not", confirm=False)
        self.b.wait_for(lambda: self.b.find_all(".notice.ok"))
        self.assertIn("Not for broadcast (1)", self.b.text(".filters"))
        self.b.find(".filters a[href$='/messages/not_for_broadcast']").click()
        self.b.wait_for(lambda: self.b.url_path() == "/en/messages/not_for_broadcast")
        self.assertEqual([i.find_element("css selector", ".subject").text for i in self.b.find_all(".letters .item")],
                         ["Hello Bramble"])
        self.b.get(self.desk + "/en/messages")
        self.b.shot("messages-en")
        self.b.get(self.desk + "/cy/messages")
        self.assertIn("Nid ar gyfer darlledu", self.b.text(".letters"))
        self.b.shot("messages-cy")

        first = self.b.find_all(".letters .item")[0]
        message_id = first.get_attribute("data-id")
        first.find_element("css selector", "a.open").click()
        self.b.wait_for(lambda: self.b.find_all(".opened"))
        self.assertEqual(self.b.text(".opened .address"), "child@example.org")
        self.assertIn(f"{NAME}  opened message #{message_id} with the sender's address", self.audit())
        self.b.shot("message-opened-cy")
        self.b.submit(".opened .delete")
        self.b.wait_for(lambda: self.b.url_path() == "/cy/messages")
        self.assertEqual(len(self.b.find_all(".letters .item")), 1)

    # Videos

    def feed(self):
        import json
        return json.loads(self.server.app_get("vimeo/video_list.php")[2])

    def video_titles(self):
        return [e.text for e in self.b.find_all(".videos .title")]

    def test_30_videos(self):
        self.page("/en/videos")
        seeded = [v["title"] for v in self.feed()]
        self.assertEqual(self.video_titles(), seeded)
        media = os.path.join(ARGS.fixtures, "media")
        self.b.fill("#title", "Bramble meets a hedgehog")
        self.b.find("#thumbnail").send_keys(os.path.join(media, "tiny.jpg"))
        self.b.find("#media").send_keys(os.path.join(media, "tiny.webm"))
        self.b.find(".add-video button[type=submit]").click()
        self.b.wait_for(lambda: self.b.find_all(".notice.ok"))
        self.assertEqual(self.video_titles(), seeded + ["Bramble meets a hedgehog"])
        feed = self.feed()
        self.assertEqual([v["title"] for v in feed], seeded + ["Bramble meets a hedgehog"])
        added = feed[-1]
        self.assertEqual((added["embed_privacy"], added["media_type"]), ("anybody", "video/webm"))
        self.assertEqual(deskkit.http("GET", added["media_url"])[0], 200)
        self.b.wait_for(lambda: self.b.driver.execute_script(
            "return [...document.querySelectorAll('.videos img')].every(i => i.naturalWidth > 0)"))

        # Up with its arrow, then to the top by dragging.
        last = f".videos li[data-id='{added['id']}']"
        self.b.find(last + " .up").click()
        self.b.wait_for(lambda: self.video_titles()[-2] == "Bramble meets a hedgehog")
        self.b.driver.execute_script("""
            const list = document.querySelector('.videos');
            const item = list.querySelector(arguments[0]), first = list.querySelector('li');
            const data = new DataTransfer();
            const fire = (target, type, y) => target.dispatchEvent(new DragEvent(type,
                {bubbles: true, cancelable: true, dataTransfer: data, clientY: y}));
            fire(item, 'dragstart', 0);
            fire(first, 'dragover', first.getBoundingClientRect().top + 1);
            fire(item, 'dragend', 0);""", f"li[data-id='{added['id']}']")
        self.b.wait_for(lambda: self.b.find_all(".notice.ok") and self.video_titles()[0] == "Bramble meets a hedgehog")
        self.assertEqual(self.feed()[0]["title"], "Bramble meets a hedgehog")

        self.b.find(last + " .privacy").click()
        self.b.wait_for(lambda: "hidden from the app" in self.b.text(".notice.ok"))
        self.assertEqual(self.feed()[0]["embed_privacy"], "nowhere")
        self.b.shot("videos-en")
        self.b.get(self.desk + "/cy/videos")
        self.assertIn("Cudd rhag yr ap", self.b.text(".videos"))
        self.b.shot("videos-cy")

        files = [added["thumbnail_small"].rsplit("/", 1)[1], added["media_url"].rsplit("/", 1)[1]]
        self.b.submit(last + " .remove")
        self.b.wait_for(lambda: f"Tynnwyd Fideo {added['id']}." in self.b.text(".notice.ok"))  # the Welsh page
        self.assertEqual([v["title"] for v in self.feed()], seeded)
        for name in files:
            self.assertFalse(os.path.exists(os.path.join(self.server.data, "media", name)))
        self.assertIn(f"{NAME}  removed video #{added['id']}", self.audit())

    def test_31_a_video_without_a_jpeg_picture_is_refused(self):
        self.page("/en/videos")
        media = os.path.join(ARGS.fixtures, "media")
        self.b.fill("#title", "Not a JPEG")
        self.b.find("#thumbnail").send_keys(os.path.join(media, "tiny.png"))
        self.b.find("#media").send_keys(os.path.join(media, "tiny.webm"))
        self.b.find(".add-video button[type=submit]").click()
        self.b.wait_for(lambda: self.b.find_all(".add-video .notice.error"))
        self.assertIn("The picture must be a JPEG file.", self.b.text(".add-video .notice.error"))
        self.assertNotIn("Not a JPEG", [v["title"] for v in self.feed()])

    # Documents

    def published_number(self, name):
        import re
        versions = self.server.app_get("xml/versions.xml")[2].decode()
        return int(re.search(f'xml="{name}" timestamp="(\\d+)"', versions).group(1))

    def upload_document(self, name, text):
        path = os.path.join(self.server.dir, name + ".xml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        self.b.find(f"#file-{name}").send_keys(path)
        self.b.find(f"#doc-{name} form.upload button[type=submit]").click()

    def test_40_documents_upload_review_publish_and_roll_back(self):
        self.page("/en/documents")
        original = self.server.app_get("xml/lang_cy.xml")[2].decode()
        number = self.published_number("lang_cy")
        self.assertEqual(self.b.find("#doc-lang_cy").get_attribute("data-version"), str(number))
        self.assertIn("The app's Welsh texts", self.b.text("#doc-lang_cy"))
        self.assertIn("No earlier version is kept yet.", self.b.text("#doc-lang_cy"))

        # A file of another kind is refused, with a clear message.
        self.upload_document("lang_cy", "<html><body>Not the texts</body></html>")
        self.b.wait_for(lambda: self.b.find_all("#doc-lang_cy .notice.error"))
        self.assertIn("main element is <html>, but the published lang_cy.xml has <lang>",
                      self.b.text("#doc-lang_cy .notice.error"))
        self.assertEqual(self.published_number("lang_cy"), number)
        self.b.shot("documents-refused-en")

        changed = original.replace("Pwnc:", "Testun y neges:")
        self.upload_document("lang_cy", changed)
        self.b.wait_for(lambda: "/review/" in self.b.url_path())
        self.assertEqual(self.b.text("table.diff tr.del td.t"), "  <send_subject>Pwnc:</send_subject>")
        self.assertEqual(self.b.text("table.diff tr.add td.t"), "  <send_subject>Testun y neges:</send_subject>")
        self.assertEqual(self.published_number("lang_cy"), number)  # nothing published yet
        self.b.shot("document-review-en")
        self.b.find(".review .publish").click()
        self.b.wait_for(lambda: self.b.url_path() == "/en/documents")
        self.assertIn(f"lang_cy.xml is published as version {number + 1}.", self.b.text(".notice.ok"))
        self.assertEqual(self.published_number("lang_cy"), number + 1)
        self.assertEqual(self.server.app_get("xml/lang_cy.xml")[2].decode(), changed)

        # Roll back: the earlier content under a number higher still.
        self.b.find("#doc-lang_cy a.rollback").click()
        self.b.wait_for(lambda: self.b.url_path() == "/en/documents/lang_cy/rollback")
        self.assertEqual(self.b.text("table.diff tr.add td.t"), "  <send_subject>Pwnc:</send_subject>")
        self.b.get(self.desk + "/cy/documents/lang_cy/rollback")
        self.b.shot("document-rollback-cy")
        self.b.find(".review .rollback-now").click()
        self.b.wait_for(lambda: self.b.url_path() == "/cy/documents")
        self.assertEqual(self.published_number("lang_cy"), number + 2)
        self.assertEqual(self.server.app_get("xml/lang_cy.xml")[2].decode(), original)
        self.assertIn(f"fersiwn {number + 2}", self.b.text(".notice.ok"))
        self.b.shot("documents-cy")
        self.b.get(self.desk + "/en/documents")
        self.b.shot("documents-en")
        self.assertIn(f"{NAME}  rolled lang_cy.xml back to the content of version {number}, published as version "
                      f"{number + 2}", self.audit())

    # The outbox

    def outbox_states(self):
        out = self.server.admin("outbox", "list")[1]
        return {s: out.count("  " + s + "  ") for s in ("queued", "sent", "failed")}

    def test_50_outbox_counts_reasons_and_trying_again(self):
        self.relay.refuse = 1  # the relay turns the next mail away for good (554)
        self.server.send_mail(to_email="friend@example.org", from_email="child@example.org", subject="Hello",
                              message="Woof", include_glimmet="yes")
        self.b.wait_for(lambda: self.outbox_states()["failed"] == 1 and self.outbox_states()["queued"] == 0, 30)
        states = self.outbox_states()
        self.page("/en/outbox")
        self.assertEqual(self.b.text(".tile.failed .count"), "1")
        self.assertEqual(self.b.text(".tile.sent .count"), str(states["sent"]))
        self.assertIn("554", self.b.text(".failed-mail .reason"))
        self.assertNotIn("child@example.org", self.b.driver.page_source)
        self.b.shot("outbox-en")
        self.b.get(self.desk + "/cy/outbox")
        self.b.shot("outbox-cy")
        self.b.find(".failed-mail .retry").click()
        self.b.wait_for(lambda: self.b.find_all(".notice.ok"))
        self.assertIn("yn ôl yn y ciw", self.b.text(".notice.ok"))
        # Woken at once, the sender hands it to the relay, which takes it this time.
        self.b.wait_for(lambda: self.outbox_states()["failed"] == 0 and self.outbox_states()["queued"] == 0, 30)
        self.assertEqual(self.outbox_states()["sent"], states["sent"] + 1)
        self.b.get(self.desk + "/en/outbox")
        self.assertEqual(self.b.text(".tile.failed .count"), "0")
        self.assertIn("Nothing has failed.", self.b.text(".failed-mail"))

    # Signing out ends the session

    def test_99_signing_out(self):
        self.signed_in()
        self.b.get(self.desk + "/en/poll")
        old = self.b.cookie("bramble_desk")
        self.b.find("header form button").click()
        self.b.wait_for(lambda: self.b.url_path() == "/en/signin")
        status, headers, _ = deskkit.http("GET", self.desk + "/en/poll", headers={"Cookie": "bramble_desk=" + old})
        self.assertEqual((status, headers["Location"]), (303, "/en/signin"))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for name in ["--server", "--seed", "--sample", "--fixtures", "--shots"]:
        parser.add_argument(name, required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.fixtures = os.path.abspath(ARGS.fixtures)
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
