-- wrk script for bench/server/run.sh: POSTs a vote on every request and counts the requests it
-- sent, so the benchmark can check that the server counted every vote. wrk calls request() of
-- its first thread once before the run, to check the request (script_verify_request): that
-- call sends nothing and is taken off the count.
local threads = {}
local body = os.getenv("BENCH_VOTE_BODY") or "answer=Ie"

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  sent = 0
  received = 0
  refused = 0
end

function request()
  sent = sent + 1
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end

function response(status, headers, body)
  received = received + 1
  if status ~= 200 then refused = refused + 1 end
end

function done(summary, latency, requests)
  local s, r = -1, 0
  for _, t in ipairs(threads) do
    s = s + t:get("sent")
    a = (a or 0) + t:get("received")
    r = r + t:get("refused")
  end
  io.write(string.format("VOTES_SENT %d\nVOTES_ANSWERED %d\nVOTES_REFUSED %d\n", s, a or 0, r))
  io.write(string.format("RESULT_WRK requests=%d seconds=%.2f rps=%.0f p50_ms=%.2f p99_ms=%.2f max_ms=%.2f\n",
    summary.requests, summary.duration / 1e6, summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
end
