package standins;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.DialogInterface;
import android.host.AndroidHost;
import android.host.AndroidStandIn;
import android.view.Window;
import android.view.WindowManager;
import android.widget.Toast;
import games.qavo.sdk.DataAnalystManager;
import games.qavo.sdk.QavoSDK;
import games.qavo.sdk.QavoSDKParameterData;
import games.qavo.sdk.payment.PaymentData;
import games.qavo.sdk.payment.PaymentItem;
import games.qavo.sdk.sandbox.StandIn;
import java.net.ServerSocket;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;

/** Tests of the Java stand-ins: a plain program that exits non-zero when a test fails. */
public final class JavaStandInsTest {
    private static final String CALLBACK_THREAD = "qavo-sdk-callback";
    private static final String UI_THREAD = "android-ui";

    interface Test {
        void run() throws Exception;
    }

    public static void main(String[] args) {
        Map<String, Test> tests = new LinkedHashMap<>();
        tests.put("calls are recorded with their arguments", JavaStandInsTest::callsAreRecorded);
        tests.put("the record keeps the newest calls, cut short, and counts them all",
                JavaStandInsTest::recordIsBounded);
        tests.put("scripted answers and their threads", JavaStandInsTest::scriptedAnswers);
        tests.put("scripted delays order the answers", JavaStandInsTest::scriptedDelaysOrderAnswers);
        tests.put("scripted throws and bad scripts", JavaStandInsTest::scriptedThrows);
        tests.put("payment pages go to the opener", JavaStandInsTest::paymentPagesGoToOpener);
        tests.put("reset forgets everything", JavaStandInsTest::resetForgetsEverything);
        tests.put("http: sign-in, validation, payment, events, logout", JavaStandInsTest::httpRoundTrip);
        tests.put("http: platform and transport failures", JavaStandInsTest::httpFailures);
        tests.put("http: a burst of calls runs on a few threads, answered in order", JavaStandInsTest::httpBurst);
        tests.put("http: connections kept alive, closed by the server, answers framed", JavaStandInsTest::httpConnections);
        tests.put("ui thread runs posted work in order", JavaStandInsTest::uiThreadRunsPostedWork);
        tests.put("window setup is observable", JavaStandInsTest::windowSetupIsObservable);
        tests.put("dialog button runs on the ui thread", JavaStandInsTest::dialogButtonRunsOnUiThread);
        tests.put("toasts, hosts and finish", JavaStandInsTest::toastsHostsAndFinish);

        int passed = 0;
        int failed = 0;
        for (Map.Entry<String, Test> test : tests.entrySet()) {
            StandIn.reset();
            AndroidStandIn.reset();
            try {
                test.getValue().run();
                passed++;
                System.out.println("[ OK   ] " + test.getKey());
            } catch (Throwable failure) {
                failed++;
                System.out.println("[ FAIL ] " + test.getKey() + ": " + failure);
                failure.printStackTrace(System.out);
            }
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }

    private static QavoSDK newSdk() {
        return new QavoSDK(new Activity(), new QavoSDKParameterData("m-1", "s-1", "sandbox", "zh-TW", true));
    }

    private static PaymentData payment() {
        return new PaymentData("order-7", "https://game.example/cb", "",
                new PaymentItem("gem", "寶石", 0.1, 1, null, "a gem"), "TWD");
    }

    // --- platform SDK, scripted mode ---

    private static void callsAreRecorded() throws Exception {
        StandIn.useScripted();
        QavoSDK sdk = new QavoSDK(null, new QavoSDKParameterData("m-1", "", "production", null, false));
        sdk.login(new Answer());
        sdk.logout(new Answer());
        sdk.validate("abc", new Answer());
        sdk.validate(null, new Answer());
        sdk.pay(payment(), "tok", new Answer());
        sdk.pay(new PaymentData(null, null, null, null, null), "", new Answer());
        sdk.openPaymentURL("http://127.0.0.1:1/pay/p1", "p1");
        DataAnalystManager analytics = sdk.getDataAnalystManager();
        analytics.completedRegistrationEvent();
        analytics.loginEvent();
        analytics.stepCompletionEvent("s1", "第一步", true);
        analytics.tutorialCompletionEvent("t1", null);
        analytics.levelAchievedEvent(3, -5);
        newSdk();
        Check.isTrue(sdk.getDataAnalystManager() != analytics, "each getDataAnalystManager is a new object");

        Check.lines(new String[] {
            "QavoSDK(activity=null,merchantId=m-1,serviceId=,environment=production,languageCode=null,hideLogo=false)",
            "login()",
            "logout()",
            "validate(token=abc)",
            "validate(token=null)",
            "pay(orderId=order-7,callbackUrl=https://game.example/cb,message=,currency=TWD,item=(itemId=gem,"
                    + "itemName=寶石,unitPrice=0.1,quantity=1,imageUrl=null,description=a gem),token=tok)",
            "pay(orderId=null,callbackUrl=null,message=null,currency=null,item=null,token=)",
            "openPaymentURL(url=http://127.0.0.1:1/pay/p1,paymentId=p1)",
            "getDataAnalystManager()",
            "completedRegistrationEvent()",
            "loginEvent()",
            "stepCompletionEvent(stepId=s1,stepName=第一步,isSuccess=true)",
            "tutorialCompletionEvent(tutorialId=t1,tutorialName=null)",
            "levelAchievedEvent(level=3,score=-5)",
            "QavoSDK(activity=android.app.Activity,merchantId=m-1,serviceId=s-1,environment=sandbox,"
                    + "languageCode=zh-TW,hideLogo=true)",
            "getDataAnalystManager()",
        }, StandIn.calls(), "calls");
        Check.isTrue(StandIn.awaitAnswers(10_000), "answers delivered");
        StandIn.clearCalls();
        Check.eq(0, StandIn.calls().length, "calls after clearCalls");
    }

    private static void recordIsBounded() throws Exception {
        StandIn.useScripted();
        QavoSDK sdk = newSdk();
        int over = 5;
        List<String> made = new ArrayList<>();
        for (int i = 0; i < StandIn.RECORD_LIMIT + over; i++) {
            sdk.validate("t" + i, new Answer());
            sdk.openPaymentURL("http://127.0.0.1:9/pay/" + i, "p" + i);
            made.add("validate(token=t" + i + ")");
            made.add("openPaymentURL(url=http://127.0.0.1:9/pay/" + i + ",paymentId=p" + i + ")");
        }
        // The constructor and the oldest calls are gone; the counts still hold them.
        Check.lines(made.subList(made.size() - StandIn.RECORD_LIMIT, made.size()).toArray(new String[0]),
                StandIn.calls(), "the newest calls");
        Check.eq((long) StandIn.RECORD_LIMIT + over, StandIn.callCount("validate"), "every validate counted");
        Check.eq(1L, StandIn.callCount("QavoSDK"), "the constructor counted");
        Check.eq(0L, StandIn.callCount("login"), "a method never called");
        String[] pages = StandIn.openedPaymentPages();
        Check.eq(StandIn.RECORD_LIMIT, pages.length, "payment pages kept");
        Check.eq("url=http://127.0.0.1:9/pay/" + over + ",paymentId=p" + over, pages[0], "oldest page kept");

        // A long call keeps its start, never half a character, and says how much is left out.
        String start = "validate(token=";
        String token = "a".repeat(StandIn.RECORDED_TEXT_LIMIT - start.length() - 1) + "💎" + "b".repeat(100);
        sdk.validate(token, new Answer());
        String whole = start + token + ")";
        String kept = whole.substring(0, StandIn.RECORDED_TEXT_LIMIT - 1);
        Check.eq(kept + "...(" + (whole.length() - kept.length()) + " more characters)",
                StandIn.calls()[StandIn.RECORD_LIMIT - 1], "a long call cut short");

        Check.isTrue(StandIn.awaitAnswers(10_000), "answers delivered");
        StandIn.clearCalls();
        Check.eq(0L, StandIn.callCount("validate"), "counts after clearCalls");
    }

    private static void scriptedAnswers() throws Exception {
        StandIn.useScripted();
        QavoSDK sdk = newSdk();

        // Unscripted methods fail plainly rather than pretend to succeed.
        Answer unscripted = new Answer();
        sdk.login(unscripted);
        Check.eq("onFailure(No scripted answer for login)", unscripted.await(), "unscripted login");
        Answer unscriptedPay = new Answer();
        sdk.pay(payment(), "t", unscriptedPay);
        Check.eq("onCallback(0,null,No scripted answer for pay)", unscriptedPay.await(), "unscripted pay");

        StandIn.scriptLoginSuccess("tok-1", true);
        StandIn.scriptLogoutFailure("Invalid token");
        StandIn.scriptHttpResult("validate", 200, "{\"code\":0,\"data\":{\"userSn\":\"u\",\"uuid\":\"\"}}", "");
        StandIn.scriptHttpResult("pay", 503, null, "HTTP 503");

        String[][] cases = {
            // method, expected answer
            {"login", "onSuccess(tok-1,true)"},
            {"logout", "onFailure(Invalid token)"},
            {"validate", "onCallback(200,{\"code\":0,\"data\":{\"userSn\":\"u\",\"uuid\":\"\"}},)"},
            {"pay", "onCallback(503,null,HTTP 503)"},
        };
        for (String[] c : cases) {
            for (boolean onCaller : new boolean[] {false, true}) {
                StandIn.scriptAnswerOnCallerThread(c[0], onCaller);
                Answer answer = new Answer();
                call(sdk, c[0], answer);
                if (onCaller) {
                    Check.isTrue(answer.arrived(), c[0] + " answered before the call returned");
                }
                Check.eq(c[1], answer.await(), c[0] + " answer");
                Check.eq(onCaller ? Thread.currentThread().getName() : CALLBACK_THREAD, answer.thread,
                        c[0] + " answer thread (caller thread " + onCaller + ")");
            }
        }

        StandIn.scriptLoginFailure(null);
        StandIn.scriptLogoutSuccess();
        Answer nullMessage = new Answer();
        sdk.login(nullMessage);
        Check.eq("onFailure(null)", nullMessage.await(), "login failure with a null message");
        Answer logout = new Answer();
        sdk.logout(logout);
        Check.eq("onSuccess()", logout.await(), "logout success");

        StandIn.scriptNoAnswer("validate");
        Answer none = new Answer();
        sdk.validate("t", none);
        Check.isTrue(StandIn.awaitAnswers(10_000), "nothing pending");
        Check.eq(0, none.answers().size(), "no answer");
    }

    private static void call(QavoSDK sdk, String method, Answer answer) {
        switch (method) {
            case "login": sdk.login(answer); break;
            case "logout": sdk.logout(answer); break;
            case "validate": sdk.validate("t", answer); break;
            case "pay": sdk.pay(payment(), "t", answer); break;
            default: throw new IllegalArgumentException(method);
        }
    }

    private static void scriptedDelaysOrderAnswers() throws Exception {
        StandIn.useScripted();
        QavoSDK sdk = newSdk();
        List<String> order = new ArrayList<>();
        StandIn.scriptLoginSuccess("late", false);
        StandIn.scriptAnswerDelay("login", 300);
        StandIn.scriptHttpResult("validate", 200, "{}", null);
        Answer login = new Answer() {
            @Override
            public void onSuccess(String token, boolean newUser) {
                synchronized (order) {
                    order.add("login");
                }
                super.onSuccess(token, newUser);
            }
        };
        Answer validate = new Answer() {
            @Override
            public void onCallback(games.qavo.sdk.HttpResult result) {
                synchronized (order) {
                    order.add("validate");
                }
                super.onCallback(result);
            }
        };
        sdk.login(login);
        sdk.validate("t", validate);
        Check.eq("onSuccess(late,false)", login.await(), "delayed login");
        Check.eq("onCallback(200,{},null)", validate.await(), "validate");
        Check.eq(List.of("validate", "login"), order, "the delayed answer comes last");
        Check.throwsA(IllegalArgumentException.class, () -> StandIn.scriptAnswerDelay("login", -1), "negative delay");
    }

    private static void scriptedThrows() throws Exception {
        StandIn.useScripted();
        StandIn.scriptThrow("QavoSDK", "no activity");
        RuntimeException ctor = Check.throwsA(RuntimeException.class, JavaStandInsTest::newSdk, "constructor");
        Check.eq("no activity", ctor.getMessage(), "constructor message");
        StandIn.reset();
        StandIn.useScripted();
        QavoSDK sdk = newSdk();

        String[] methods = {"login", "validate", "pay", "openPaymentURL", "getDataAnalystManager", "loginEvent"};
        for (String method : methods) {
            StandIn.scriptThrow(method, "boom " + method);
        }
        Answer login = new Answer();
        Check.eq("boom login", Check.throwsA(RuntimeException.class, () -> sdk.login(login), "login").getMessage(),
                "login throws");
        Check.eq("boom validate", Check.throwsA(RuntimeException.class, () -> sdk.validate("t", new Answer()),
                "validate").getMessage(), "validate throws");
        Check.eq("boom pay", Check.throwsA(RuntimeException.class, () -> sdk.pay(payment(), "t", new Answer()),
                "pay").getMessage(), "pay throws");
        Check.throwsA(RuntimeException.class, () -> sdk.openPaymentURL("u", "p"), "openPaymentURL throws");
        Check.throwsA(RuntimeException.class, sdk::getDataAnalystManager, "getDataAnalystManager throws");
        StandIn.scriptLoginSuccess("t", false);
        Answer again = new Answer();
        sdk.login(again);
        Check.eq("onSuccess(t,false)", again.await(), "a new answer replaces the throw");
        Check.isTrue(StandIn.awaitAnswers(10_000), "answers delivered");
        Check.eq(0, login.answers().size(), "a call that threw never answers");
        Check.eq(0, StandIn.openedPaymentPages().length, "a throwing openPaymentURL opens nothing");
        Check.eq(7, StandIn.calls().length, "throwing calls are recorded too");

        Check.throwsA(IllegalArgumentException.class, () -> StandIn.scriptThrow("fly", "x"), "unknown method");
        Check.throwsA(IllegalArgumentException.class, () -> StandIn.scriptHttpResult("login", 200, "", ""),
                "HttpResult for login");
        Check.throwsA(IllegalArgumentException.class, () -> StandIn.scriptNoAnswer("openPaymentURL"),
                "openPaymentURL has no answer to leave out");
    }

    private static void paymentPagesGoToOpener() throws Exception {
        QavoSDK sdk = newSdk();
        sdk.openPaymentURL("http://127.0.0.1:9/pay/1", "1");
        Check.lines(new String[] {"url=http://127.0.0.1:9/pay/1,paymentId=1"}, StandIn.openedPaymentPages(),
                "the default opener records");
        for (String notAPage : new String[] {"javascript:alert(1)", "file:///etc/passwd", "pay/1", null}) {
            Check.throwsA(IllegalArgumentException.class, () -> sdk.openPaymentURL(notAPage, "1"),
                    "no browser opens " + notAPage);
        }
        Check.eq(1, StandIn.openedPaymentPages().length, "nothing more was opened");
        List<String> opened = new ArrayList<>();
        StandIn.setPaymentPageOpener((url, paymentId) -> opened.add(url + " " + paymentId + " "
                + Thread.currentThread().getName()));
        StandIn.useScripted();
        sdk.openPaymentURL("u2", null);
        Check.eq(List.of("u2 null " + Thread.currentThread().getName()), opened,
                "the host's opener gets the page on the caller's thread, in scripted mode too");
        Check.eq(1, StandIn.openedPaymentPages().length, "the default opener no longer records");
    }

    private static void resetForgetsEverything() throws Exception {
        StandIn.useScripted();
        StandIn.scriptLoginSuccess("t", true);
        StandIn.scriptAnswerOnCallerThread("login", true);
        newSdk().openPaymentURL("u", "p");
        StandIn.setPaymentPageOpener((url, id) -> { });
        StandIn.reset();
        Check.isTrue(!StandIn.isScripted(), "HTTP mode after reset");
        Check.eq(0, StandIn.calls().length, "no calls after reset");
        Check.eq(0, StandIn.openedPaymentPages().length, "no pages after reset");
        StandIn.useScripted();
        Answer login = new Answer();
        newSdk().login(login);
        Check.eq("onFailure(No scripted answer for login)", login.await(), "scripts forgotten");
        Check.eq(CALLBACK_THREAD, login.thread, "thread script forgotten");
        newSdk().openPaymentURL("u", "p");
        Check.eq(1, StandIn.openedPaymentPages().length, "default opener restored");
    }

    // --- platform SDK, HTTP mode against a loopback fake ---

    private static void httpRoundTrip() throws Exception {
        try (FakeSandbox sandbox = new FakeSandbox()) {
            System.setProperty("qavo.sandbox.url", sandbox.url() + "/");
            System.setProperty("qavo.sandbox.user", "player2");
            sandbox.answer("/api/sandbox/login", 200,
                    "{\"code\":0,\"data\":{\"token\":\"tok-9\",\"userSn\":\"1\",\"uuid\":\"u\",\"newUser\":true},\"message\":\"OK\"}");
            sandbox.answer("/api/auth/validate", 200, "{\"code\":0,\"data\":{\"userSn\":\"1\",\"uuid\":\"u\"},\"message\":\"OK\"}");
            sandbox.answer("/api/payment/create", 200, "{\"code\":1,\"data\":{\"paymentId\":\"p\"},\"message\":\"OK\"}");
            sandbox.answer("/api/analytics/event", 200, "{\"code\":0,\"message\":\"OK\"}");
            sandbox.answer("/api/sandbox/logout", 200, "{\"code\":0,\"message\":\"OK\"}");
            QavoSDK sdk = newSdk();

            Answer login = new Answer();
            sdk.login(login);
            Check.eq("onSuccess(tok-9,true)", login.await(), "login");
            Check.isTrue(login.thread.startsWith("qavo-sdk-http-"), "login answered on an SDK thread: " + login.thread);

            Answer validate = new Answer();
            sdk.validate("tok-9", validate);
            Check.eq("onCallback(200,{\"code\":0,\"data\":{\"userSn\":\"1\",\"uuid\":\"u\"},\"message\":\"OK\"},null)",
                    validate.await(), "validate forwards the body");

            Answer pay = new Answer();
            sdk.pay(new PaymentData("o\"1", "cb", "msg", new PaymentItem("i", "名", 0.1, 2, "img", "d"), "TWD"),
                    "tok-9", pay);
            Check.eq("onCallback(200,{\"code\":1,\"data\":{\"paymentId\":\"p\"},\"message\":\"OK\"},null)",
                    pay.await(), "pay forwards the body");

            sdk.getDataAnalystManager().stepCompletionEvent("s", "步", false);
            Check.isTrue(StandIn.awaitAnswers(10_000), "event posted");

            Answer logout = new Answer();
            sdk.logout(logout);
            Check.eq("onSuccess()", logout.await(), "logout");
            Answer second = new Answer();
            sdk.logout(second);
            Check.eq("onFailure(Not logged in)", second.await(), "logout again");

            String base = "\"merchantId\":\"m-1\",\"serviceId\":\"s-1\",\"languageCode\":\"zh-TW\",\"hideLogo\":true";
            Check.eq(List.of(
                    "POST /api/sandbox/login {" + base + ",\"user\":\"player2\"}",
                    "POST /api/auth/validate {" + base + ",\"token\":\"tok-9\"}",
                    "POST /api/payment/create {\"merchantId\":\"m-1\",\"serviceId\":\"s-1\",\"token\":\"tok-9\","
                            + "\"orderId\":\"o\\\"1\",\"callbackUrl\":\"cb\",\"message\":\"msg\",\"currency\":\"TWD\","
                            + "\"languageCode\":\"zh-TW\",\"hideLogo\":true,\"item\":{\"itemId\":\"i\",\"itemName\":\"名\","
                            + "\"unitPrice\":0.1,\"quantity\":2,\"imageUrl\":\"img\",\"description\":\"d\"}}",
                    "POST /api/analytics/event {" + base + ",\"token\":\"tok-9\",\"event\":\"stepCompletion\","
                            + "\"params\":{\"stepId\":\"s\",\"stepName\":\"步\",\"isSuccess\":false}}",
                    "POST /api/sandbox/logout {" + base + ",\"token\":\"tok-9\"}"),
                    sandbox.requests(), "requests");
        } finally {
            System.clearProperty("qavo.sandbox.url");
            System.clearProperty("qavo.sandbox.user");
        }
    }

    private static void httpFailures() throws Exception {
        QavoSDK sdk = newSdk();
        Answer unset = new Answer();
        sdk.validate("t", unset);
        Check.eq("onCallback(0,null,The system property qavo.sandbox.url is not set)", unset.await(), "no address");

        try (FakeSandbox sandbox = new FakeSandbox()) {
            System.setProperty("qavo.sandbox.url", sandbox.url());
            sandbox.answer("/api/sandbox/login", 200, "{\"code\":-1,\"data\":null,\"message\":\"Invalid merchantId or serviceId\"}");
            sandbox.answer("/api/auth/validate", 503, "{\"code\":0,\"data\":{\"userSn\":\"1\",\"uuid\":\"u\"}}");

            Answer login = new Answer();
            sdk.login(login);
            Check.eq("onFailure(Invalid merchantId or serviceId)", login.await(), "login refused");
            Answer validate = new Answer();
            sdk.validate("t", validate);
            Check.eq("onCallback(503,{\"code\":0,\"data\":{\"userSn\":\"1\",\"uuid\":\"u\"}},HTTP 503)",
                    validate.await(), "an HTTP error status is an exception, whatever the body");

            String[][] loginCases = {
                {"503", "{\"code\":0,\"data\":{\"token\":\"x\"}}", "onFailure(HTTP 503)"},
                {"200", "<html>", "onFailure(Malformed login answer: unexpected '<' at offset 0)"},
                {"200", "{\"code\":0,\"data\":{}}", "onFailure(Malformed login answer: no token)"},
                {"200", "{\"code\":7}", "onFailure(login failed with code 7.0)"},
                {"200", "{ \"code\" : 0 , \"data\" : { \"token\" : \"a\\\"b\\u00e9\\\\c\" , \"newUser\" : true } }",
                    "onSuccess(a\"b\u00e9\\c,true)"},
            };
            // The reader's nesting limit: 64 levels pass, the 65th is refused instead of
            // recursing on.
            String deepest = "{\"code\":0,\"data\":{\"token\":\"a\",\"n\":" + "[".repeat(62) + "]".repeat(62) + "}}";
            String deeper = "{\"code\":0,\"data\":{\"token\":\"a\",\"n\":" + "[".repeat(63) + "]".repeat(63) + "}}";
            loginCases = java.util.Arrays.copyOf(loginCases, loginCases.length + 2);
            loginCases[loginCases.length - 2] = new String[] {"200", deepest, "onSuccess(a,false)"};
            loginCases[loginCases.length - 1] = new String[] {"200", deeper,
                "onFailure(Malformed login answer: nested deeper than 64 levels at offset %d)".formatted(96)};
            for (String[] c : loginCases) {
                sandbox.answer("/api/sandbox/login", Integer.parseInt(c[0]), c[1]);
                Answer answer = new Answer();
                sdk.login(answer);
                Check.eq(c[2], answer.await(), "login answered " + c[0] + " " + c[1]);
            }
        }

        int closedPort;
        try (ServerSocket socket = new ServerSocket(0)) {
            closedPort = socket.getLocalPort();
        }
        try {
            System.setProperty("qavo.sandbox.url", "http://127.0.0.1:" + closedPort);
            Answer refused = new Answer();
            sdk.pay(payment(), "t", refused);
            refused.await();
            Check.eq(0, refused.result.statusCode, "no status without an answer");
            Check.eq(null, refused.result.data, "no body without an answer");
            Check.isTrue(refused.result.exception != null && refused.result.exception.contains("ConnectException"),
                    "the transport failure's text: " + refused.result.exception);
            Answer login = new Answer();
            sdk.login(login);
            Check.isTrue(login.await().startsWith("onFailure(java.net.ConnectException"), "login transport failure");
        } finally {
            System.clearProperty("qavo.sandbox.url");
        }
    }

    private static void httpBurst() throws Exception {
        try (FakeSandbox sandbox = new FakeSandbox()) {
            System.setProperty("qavo.sandbox.url", sandbox.url());
            sandbox.answer("/api/auth/validate", 200, "{\"code\":0,\"data\":{\"userSn\":\"1\",\"uuid\":\"u\"}}");
            QavoSDK sdk = newSdk();
            List<Integer> order = new ArrayList<>();
            int calls = 300;
            for (int i = 0; i < calls; i++) {
                int call = i;
                sdk.validate("t", result -> {
                    synchronized (order) {
                        order.add(call);
                    }
                });
            }
            int threads = countThreads("qavo-sdk-http-");
            Check.isTrue(StandIn.awaitAnswers(30_000), "every call answered");
            Check.isTrue(threads <= 5, "threads while " + calls + " calls wait: " + threads);
            List<Integer> expected = new ArrayList<>();
            for (int i = 0; i < calls; i++) {
                expected.add(i);
            }
            synchronized (order) {
                Check.eq(expected, order, "answers in the order of the calls");
            }
        } finally {
            System.clearProperty("qavo.sandbox.url");
        }
    }

    private static void httpConnections() throws Exception {
        String ok = "{\"code\":0}";
        Object[][] cases = {
            // answer, server closes after answering, connections for three calls, what each call gets
            {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n" + ok, false, 1, "onCallback(200," + ok + ",null)"},
            {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n" + ok, true, 3, "onCallback(200," + ok + ",null)"},
            {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 10\r\n\r\n" + ok, false, 3,
                "onCallback(200," + ok + ",null)"},
            {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n"
                + "4\r\n{\"co\r\n6;x=y\r\nde\":0}\r\n0\r\n\r\n", false, 1, "onCallback(201," + ok + ",null)"},
            // Field names in any case, spaces around them, lines ended by a bare LF.
            {"HTTP/1.1 200 OK\r\nX-Other: 1\r\n content-LENGTH :10\r\nCONNECTION: Close\r\n\r\n" + ok, false, 3,
                "onCallback(200," + ok + ",null)"},
            {"HTTP/1.0 200 OK\nContent-Length: 10\n\n" + ok, false, 1, "onCallback(200," + ok + ",null)"},
            {"HTTP/1.1 503 Busy\r\n\r\nbusy", true, 3, "onCallback(503,busy,HTTP 503)"},
            {"HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n" + ok, true, 3,
                "onCallback(0,null,java.io.IOException: The connection closed before the whole answer came)"},
            {"", true, 3, "onCallback(0,null,java.io.IOException: HTTP/1.1 header parser received no bytes)"},
            // A header line longer than one read, and one longer than allowed.
            {"HTTP/1.1 200 OK\r\nX-Long: " + "x".repeat(9000) + "\r\nContent-Length: 10\r\n\r\n" + ok, false, 1,
                "onCallback(200," + ok + ",null)"},
            {"HTTP/1.1 200 OK\r\nX-Long: " + "x".repeat(17000) + "\r\nContent-Length: 10\r\n\r\n" + ok, true, 3,
                "onCallback(0,null,java.io.IOException: A header line of the answer is too long)"},
        };
        QavoSDK sdk = newSdk();
        try {
            for (Object[] c : cases) {
                try (RawServer server = new RawServer((String) c[0], (Boolean) c[1])) {
                    System.setProperty("qavo.sandbox.url", server.url());
                    for (int call = 0; call < 3; call++) {
                        Answer answer = new Answer();
                        sdk.validate("t", answer);
                        Check.eq(c[3], answer.await(), "call " + call + " on " + c[0]);
                        if ((Boolean) c[1]) {
                            // The close reaches the client before its next call, as an idle timeout's does.
                            server.awaitClosed();
                        }
                    }
                    Check.eq(c[2], server.connections(), "connections for " + c[0]);
                }
            }
        } finally {
            System.clearProperty("qavo.sandbox.url");
        }
    }

    private static int countThreads(String prefix) {
        int count = 0;
        for (Thread thread : Thread.getAllStackTraces().keySet()) {
            if (thread.getName().startsWith(prefix) && thread.isAlive()) {
                count++;
            }
        }
        return count;
    }

    // --- Android stand-ins ---

    private static void uiThreadRunsPostedWork() throws Exception {
        Activity activity = new Activity();
        List<String> order = new ArrayList<>();
        activity.runOnUiThread(() -> {
            order.add("outer on " + Thread.currentThread().getName());
            // On the UI thread it runs at once, before the outer work goes on.
            activity.runOnUiThread(() -> order.add("inner"));
            order.add("outer end");
        });
        activity.runOnUiThread(() -> order.add("second"));
        activity.runOnUiThread(() -> {
            throw new IllegalStateException("no cutout");
        });
        activity.runOnUiThread(() -> order.add("after failure"));
        Check.isTrue(AndroidStandIn.awaitUiIdle(10_000), "ui idle");
        Check.eq(List.of("outer on " + UI_THREAD, "inner", "outer end", "second", "after failure"), order, "order");
        Check.lines(new String[] {"uncaught(java.lang.IllegalStateException: no cutout)"}, AndroidStandIn.events(),
                "a failing runnable is recorded and the thread goes on");
    }

    private static void windowSetupIsObservable() throws Exception {
        Activity activity = new Activity();
        Window window = activity.getWindow();
        Check.eq(WindowManager.LayoutParams.FLAG_FULLSCREEN, window.getFlags(), "starts full-screen");
        Check.eq(WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_DEFAULT,
                window.appliedAttributes().layoutInDisplayCutoutMode, "default cutout mode");
        activity.runOnUiThread(() -> {
            Window w = activity.getWindow();
            w.clearFlags(1024);
            w.addFlags(2048);
            w.getAttributes().layoutInDisplayCutoutMode =
                    WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
        });
        Check.isTrue(AndroidStandIn.awaitUiIdle(10_000), "ui idle");
        Check.eq(2048, window.getFlags(), "flags apply at once");
        Check.eq(0, window.appliedAttributes().layoutInDisplayCutoutMode, "a written field alone applies nothing");
        activity.runOnUiThread(() -> {
            Window w = activity.getWindow();
            w.setAttributes(w.getAttributes());
        });
        Check.isTrue(AndroidStandIn.awaitUiIdle(10_000), "ui idle");
        Check.eq(1, window.appliedAttributes().layoutInDisplayCutoutMode, "cutout mode applied by setAttributes");
        Check.eq(2048, window.appliedAttributes().flags, "flags kept");
        Check.lines(new String[] {"clearFlags(1024)", "addFlags(2048)", "setAttributes(layoutInDisplayCutoutMode=1)"},
                AndroidStandIn.events(), "events");
        Check.lines(new String[] {UI_THREAD, UI_THREAD, UI_THREAD}, AndroidStandIn.eventThreads(), "event threads");
    }

    private static void dialogButtonRunsOnUiThread() throws Exception {
        Activity activity = new Activity();
        CompletableFuture<String> clicked = new CompletableFuture<>();
        AlertDialog[] shown = new AlertDialog[1];
        activity.runOnUiThread(() -> {
            AlertDialog.Builder builder = new AlertDialog.Builder(activity);
            builder.setTitle("提示").setMessage("加載失敗，請重新打開應用試試").setCancelable(false);
            builder.setPositiveButton("確定", (DialogInterface dialog, int which) -> {
                clicked.complete(Thread.currentThread().getName() + " " + which + " " + (dialog == shown[0]));
                activity.finish();
                dialog.dismiss();
            });
            shown[0] = builder.create();
            shown[0].show();
        });
        Check.isTrue(AndroidStandIn.awaitUiIdle(10_000), "ui idle");
        AlertDialog dialog = AndroidStandIn.topDialog();
        Check.isTrue(dialog == shown[0] && dialog.isShowing(), "the dialog shows");
        Check.eq("確定", dialog.getPositiveButtonText(), "button text");

        Check.isTrue(!AndroidStandIn.pressBack(10_000), "back does not dismiss a non-cancelable dialog");
        Check.isTrue(dialog.isShowing() && !clicked.isDone(), "still showing, not clicked");

        Check.isTrue(AndroidStandIn.performPositiveClick(), "button pressed");
        Check.eq(UI_THREAD + " " + DialogInterface.BUTTON_POSITIVE + " true", clicked.get(10, TimeUnit.SECONDS),
                "listener thread, which, dialog");
        Check.isTrue(AndroidStandIn.awaitUiIdle(10_000), "ui idle");
        Check.isTrue(!dialog.isShowing() && AndroidStandIn.showingDialogCount() == 0, "dismissed by the listener");
        Check.isTrue(activity.isFinishing() && AndroidStandIn.isFinishRequested(), "finish requested");
        Check.isTrue(!AndroidStandIn.performPositiveClick(), "no dialog left to press");

        String described = "title=提示,message=加載失敗，請重新打開應用試試,button=確定,cancelable=false";
        Check.lines(new String[] {"showDialog(" + described + ")", "finish()", "dismissDialog(" + described + ")"},
                AndroidStandIn.events(), "events");
        Check.lines(new String[] {UI_THREAD, UI_THREAD, UI_THREAD}, AndroidStandIn.eventThreads(), "threads");

        // A cancelable dialog gives way to the back key.
        AlertDialog cancelable = new AlertDialog.Builder(activity).setTitle("t").create();
        cancelable.show();
        Check.isTrue(AndroidStandIn.pressBack(10_000), "back dismisses a cancelable dialog");
    }

    private static void toastsHostsAndFinish() throws Exception {
        List<String> drawn = new ArrayList<>();
        AndroidStandIn.setHost(new AndroidHost() {
            @Override
            public void showToast(String text, int duration) {
                drawn.add("toast " + text + " " + duration);
            }

            @Override
            public void showDialog(AlertDialog dialog) {
                drawn.add("dialog " + dialog.getTitleText() + " " + dialog.getMessageText() + " " + dialog.isCancelable());
            }

            @Override
            public void dismissDialog(AlertDialog dialog) {
                drawn.add("dismiss " + dialog.getTitleText());
            }

            @Override
            public void finishActivity(Activity activity) {
                drawn.add("finish " + activity.isFinishing());
            }
        });
        Activity activity = new Activity();
        Toast.makeText(activity, "再按一次退出應用", Toast.LENGTH_SHORT).show();
        Toast.makeText(activity, null, Toast.LENGTH_LONG).show();
        AlertDialog dialog = new AlertDialog.Builder(activity).setTitle("T").setMessage("M").create();
        dialog.show();
        dialog.show();
        dialog.dismiss();
        dialog.dismiss();
        activity.finish();
        Check.eq(List.of("toast 再按一次退出應用 0", "toast null 1", "dialog T M true", "dismiss T", "finish true"), drawn,
                "the host draws each thing once");
        Check.lines(new String[] {
            "toast(text=再按一次退出應用,duration=0)",
            "toast(text=null,duration=1)",
            "showDialog(title=T,message=M,button=null,cancelable=true)",
            "dismissDialog(title=T,message=M,button=null,cancelable=true)",
            "finish()",
        }, AndroidStandIn.events(), "recorded with any host");
        String main = Thread.currentThread().getName();
        Check.lines(new String[] {main, main, main, main, main}, AndroidStandIn.eventThreads(), "threads");
    }
}
