# shellcheck shell=bash
# Sourced by the end-to-end scripts that send real mail: a private network with only loopback,
# Debian's mail server on loopback delivering into a Maildir, and Thunderbird in a scratch HOME as
# the desktop's mail client. Call enter_private_network first, before anything is started, then
# source x-session.sh and use the rest.
# The functions below use x-session.sh's $work.
# shellcheck disable=SC2154

# Read by the scripts that source this file.
# shellcheck disable=SC2034
mail_session_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
smtp_port=2525
mail_server_pid=

# Thunderbird's section for the installation in /usr/lib/thunderbird (Debian's package): without
# it, Thunderbird ignores the prepared profile and makes a new one.
thunderbird_install=FDC34C9F024745EB

skip() {
    echo "SKIP: $*"
    exit 77
}

# Runs the calling script again inside its own network namespace, where only loopback exists, so
# nothing it starts can reach another machine; in its own process namespace, so that whatever it
# leaves running ends with it; and with a session bus of its own. Skips where that cannot be had.
enter_private_network() {
    if [ -z "${ZAMBROLA_PRIVATE_NETWORK:-}" ]; then
        [ "$(id -u)" = 0 ] || skip "a private network namespace needs root"
        local refusal
        refusal=$(unshare --net --pid --fork --mount-proc true 2>&1) ||
            skip "unshare cannot make private namespaces here (a chroot?): $refusal"
        ZAMBROLA_PRIVATE_NETWORK=1 exec unshare --net --pid --fork --mount-proc \
            dbus-run-session -- "$0" "$@"
    fi
    ip link set lo up
}

# Debian's own mail server on 127.0.0.1:$smtp_port, delivering whatever it receives into the
# Maildir $maildir as an operator's machine does, with a configuration and spool of its own in
# $work: no other part of the system is used or changed.
start_mail_server() {
    maildir="$work/Maildir"
    local spool="$work/exim"
    [ -x /usr/sbin/exim4 ] || fail "exim4 is missing: run tools/install-deps.sh"
    # The server's own user writes the spool and delivers into the Maildir.
    chmod 755 "$work"
    mkdir -p "$spool" "$maildir/new" "$maildir/cur" "$maildir/tmp"
    chown -R Debian-exim: "$spool" "$maildir"
    cat >"$work/exim.conf" <<CONF
primary_hostname = zambrola.test
spool_directory = $spool
log_file_path = $spool/%slog
daemon_smtp_ports = $smtp_port
local_interfaces = 127.0.0.1
acl_smtp_rcpt = accept
host_lookup =
rfc1413_hosts =

begin routers
maildir:
  driver = accept
  transport = to_maildir

begin transports
to_maildir:
  driver = appendfile
  directory = $maildir
  maildir_format
  envelope_to_add
  return_path_add
  headers_add = Delivered-To: \$local_part@\$domain
  user = Debian-exim
  mode = 0600
CONF
    /usr/sbin/exim4 -C "$work/exim.conf" -bdf 2>"$work/exim.log" &
    mail_server_pid=$!
    for _ in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$smtp_port") 2>/dev/null && return 0
        sleep 0.1
    done
    fail "the mail server did not start: $(cat "$work/exim.log" "$spool/paniclog" 2>/dev/null)"
}

stop_mail_server() {
    [ -n "$mail_server_pid" ] && kill "$mail_server_pid" 2>/dev/null || true
}

# The messages delivered so far, one path a line.
delivered_mail() {
    find "$maildir/new" "$maildir/cur" -type f 2>/dev/null
}

# Waits until `count` messages have arrived.
wait_for_mail() {
    local count=$1
    for _ in $(seq 300); do
        [ "$(delivered_mail | wc -l)" -ge "$count" ] && return 0
        sleep 0.1
    done
    fail "no mail arrived: $(cat "$work/exim/mainlog" 2>/dev/null)"
}

# A scratch HOME whose Thunderbird profile has one identity, `sender`, sending through the SMTP
# server without authentication and without saving a copy, in plain text; nothing asked at
# start-up, and nothing fetched from anywhere. Thunderbird is the handler of mailto links there.
set_up_thunderbird() {
    local sender=$1 profile
    export HOME="$work/home"
    profile="$HOME/.thunderbird/zambrola.test"
    mkdir -p "$profile" "$XDG_CONFIG_HOME"
    cat >"$HOME/.thunderbird/profiles.ini" <<INI
[Profile0]
Name=test
IsRelative=1
Path=zambrola.test
Default=1

[General]
StartWithLastProfile=1
Version=2

[Install$thunderbird_install]
Default=zambrola.test
Locked=1
INI
    cat >"$HOME/.thunderbird/installs.ini" <<INI
[$thunderbird_install]
Default=zambrola.test
Locked=1
INI
    cat >"$profile/user.js" <<JS
user_pref("mail.accountmanager.accounts", "account1,account2");
user_pref("mail.accountmanager.defaultaccount", "account1");
user_pref("mail.accountmanager.localfoldersserver", "server2");
user_pref("mail.account.account1.identities", "id1");
user_pref("mail.account.account1.server", "server1");
user_pref("mail.account.account2.server", "server2");
user_pref("mail.server.server1.type", "pop3");
user_pref("mail.server.server1.hostname", "127.0.0.1");
user_pref("mail.server.server1.port", 1);
user_pref("mail.server.server1.name", "Test");
user_pref("mail.server.server1.userName", "gracz");
user_pref("mail.server.server1.login_at_startup", false);
user_pref("mail.server.server1.check_new_mail", false);
user_pref("mail.server.server2.type", "none");
user_pref("mail.server.server2.hostname", "Local Folders");
user_pref("mail.server.server2.name", "Local Folders");
user_pref("mail.server.server2.userName", "nobody");
user_pref("mail.identity.id1.fullName", "Gracz");
user_pref("mail.identity.id1.useremail", "$sender");
user_pref("mail.identity.id1.smtpServer", "smtp1");
user_pref("mail.identity.id1.compose_html", false);
user_pref("mail.identity.id1.fcc", false);
user_pref("mail.identity.id1.attach_vcard", false);
user_pref("mail.identity.id1.attachPgpKey", false);
user_pref("mail.smtpservers", "smtp1");
user_pref("mail.smtp.defaultserver", "smtp1");
user_pref("mail.smtpserver.smtp1.hostname", "127.0.0.1");
user_pref("mail.smtpserver.smtp1.port", $smtp_port);
user_pref("mail.smtpserver.smtp1.authMethod", 1);
user_pref("mail.smtpserver.smtp1.try_ssl", 0);
user_pref("mail.smtpserver.smtp1.username", "");
user_pref("mail.shell.checkDefaultClient", false);
user_pref("mail.provider.enabled", false);
user_pref("mail.rights.version", 1);
user_pref("mail.startup.enabledMailCheckOnce", true);
user_pref("mail.spellcheck.inline", false);
user_pref("mail.cloud_files.enabled", false);
user_pref("mailnews.start_page.enabled", false);
user_pref("mailnews.auto_config_url", "");
user_pref("mailnews.start_page_override.mstone", "ignore");
user_pref("app.update.auto", false);
user_pref("app.update.checkInstallTime", false);
user_pref("app.update.disabledForTesting", true);
user_pref("app.donation.eoy.version.viewed", 999);
user_pref("app.normandy.enabled", false);
user_pref("browser.region.network.url", "");
user_pref("browser.region.update.enabled", false);
user_pref("browser.search.region", "PL");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("toolkit.telemetry.unified", false);
user_pref("toolkit.telemetry.server", "");
user_pref("toolkit.startup.max_resumed_crashes", -1);
user_pref("extensions.update.enabled", false);
user_pref("extensions.getAddons.cache.enabled", false);
user_pref("services.settings.server", "");
user_pref("network.connectivity-service.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.dns.disablePrefetch", true);
user_pref("network.prefetch-next", false);
user_pref("calendar.integration.notify", false);
JS
    cat >"$XDG_CONFIG_HOME/mimeapps.list" <<INI
[Default Applications]
x-scheme-handler/mailto=thunderbird.desktop
INI
}

# Thunderbird's main process, once it has taken its profile (it holds the lock meanwhile).
thunderbird_pid() {
    local lock
    lock=$(readlink "$HOME/.thunderbird/zambrola.test/lock" 2>/dev/null) || return 1
    echo "${lock##*+}"
}

# Ends Thunderbird if it runs.
stop_thunderbird() {
    local pid
    pid=$(thunderbird_pid) || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
}

# Sends the message of Thunderbird's compose window `compose` with Ctrl+Enter, answering the
# question Thunderbird asks before sending on a key, and waits for it to arrive.
send_from_compose_window() {
    local compose=$1 question
    xdotool windowfocus --sync "$compose"
    xdotool key ctrl+Return
    question=$(wait_shown '^Send Message$' 20) || fail "Thunderbird did not ask before sending"
    xdotool windowfocus --sync "$question"
    xdotool key Return
    wait_for_mail 1
}
