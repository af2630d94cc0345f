package standins;

import games.qavo.sdk.HttpCallback;
import games.qavo.sdk.HttpResult;
import games.qavo.sdk.LoginCallback;
import games.qavo.sdk.LogoutCallback;
import games.qavo.sdk.sandbox.StandIn;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

/**
 * Catches the answers of one SDK call: what each callback method was given and on which
 * thread. Counts every answer, so a second one shows.
 */
class Answer implements LoginCallback, LogoutCallback, HttpCallback {
    private final CountDownLatch first = new CountDownLatch(1);
    private final List<String> answers = new ArrayList<>();
    volatile String thread;
    volatile HttpResult result;

    @Override
    public void onSuccess(String token, boolean newUserInSerivce) {
        add("onSuccess(" + token + "," + newUserInSerivce + ")");
    }

    @Override
    public void onSuccess() {
        add("onSuccess()");
    }

    @Override
    public void onFailure(String message) {
        add("onFailure(" + message + ")");
    }

    @Override
    public void onCallback(HttpResult httpResult) {
        result = httpResult;
        add("onCallback(" + httpResult.statusCode + "," + httpResult.data + "," + httpResult.exception + ")");
    }

    private synchronized void add(String answer) {
        answers.add(answer);
        thread = Thread.currentThread().getName();
        first.countDown();
    }

    synchronized List<String> answers() {
        return new ArrayList<>(answers);
    }

    boolean arrived() {
        return first.getCount() == 0;
    }

    /** The one answer, waiting for it; fails on none or more than one. */
    String await() throws InterruptedException {
        Check.isTrue(first.await(10, TimeUnit.SECONDS), "no answer within 10 s");
        Check.isTrue(StandIn.awaitAnswers(10_000), "answers still pending");
        List<String> got = answers();
        Check.eq(1, got.size(), "number of answers " + got);
        return got.get(0);
    }
}
