# SPDX-License-Identifier: MIT
"""The chapters of the story, in their order. Each does what an administrator would, and its
docstring is its caption."""
import random

import parts
from machine import MachineError

SLOTS = [*(parts.Slot("scsi", n) for n in range(1, 7)), *(parts.Slot("nvme", n) for n in (1, 2))]
MEMBERS = [SLOTS[0], SLOTS[1], SLOTS[2], SLOTS[6]]
# The small spare must be passed over, and the large one kept for later.
SMALL_SPARE, SPARE, LARGE_SPARE = SLOTS[4], SLOTS[3], SLOTS[7]
SIZE = "1800M"
SIZES = {SMALL_SPARE: "600M", LARGE_SPARE: "2400M"}
SHARES = ("docs", "plans", "drop", "lun")
POOL = "/mnt/data/pub"


def fill_slots(machine):
    """A disk in each slot, before the power comes on; the last SCSI slot stays empty."""
    for number, slot in enumerate(SLOTS, 1):
        if slot != SLOTS[5]:
            machine.put(slot, machine.new_disk(f"SN{number:03}", SIZES.get(slot, SIZE)))


# What chapters have in common


def healthy(story, when):
    """No unit has failed; those that have are named."""
    failed = story.do("systemctl list-units --state=failed --plain --no-legend").output.strip()
    if not story.claim(f"{when}: no unit of systemd has failed", not failed):
        story.note(failed)


def listed(story):
    return parts.slots_listed(story.show("zavbox-slots --list").output)


def array_row(story):
    rows = parts.table(story.show("zavbox mdmanage --display").output)
    return next((row for row in rows if row[0] == "md1" and len(row) >= 9), [""] * 9)


def has_members(story, slots):
    story.claim("its members are those of channels "
                + ",".join(str(c) for c in sorted(story.channel[slot] for slot in slots)),
                parts.channels(array_row(story)[7]) == sorted(story.channel[slot] for slot in slots))


def hot_spares(story):
    rows = parts.table(story.do("zavbox diskmanage --display").output)
    return sorted(int(row[1]) for row in rows if row[-1] == "H")


def device_in(story, slot):
    return story.do(f"basename $(readlink -f /dev/disk/by-path/{slot.path})").output.strip()


def data_is_whole(story):
    story.do("echo 3 >/proc/sys/vm/drop_caches")
    found = story.do(f"sha256sum {POOL}/file").output.split()
    story.claim("the data in the pool is intact", found[:1] == [story.checksum])


REDUNDANT = ("[ \"$(cat /sys/block/md1/md/degraded /sys/block/md1/md/resync_start"
             " /sys/block/md1/md/sync_action | paste -sd' ')\" = '0 none idle' ]")


def becomes_redundant(story):
    story.comes_true("the array is redundant", REDUNDANT, 1800)


# Each service by a client of its own kind: what was written before comes back. The folders are
# mounted anew each time.
CLIENTS = {
    "Samba": "smbclient -U anna%secret //localhost/docs -c 'get letter /tmp/back' && cmp /tmp/letter /tmp/back",
    "NFS": "mount -t nfs localhost:/mnt/data/plans /media/nfs && cmp /tmp/letter /media/nfs/letter;"
           " s=$?; umount /media/nfs; exit $s",
    "FTP": "curl -sS -o /tmp/back ftp://bert:secret@localhost/letter && cmp /tmp/letter /tmp/back",
    "iSCSI": "/usr/local/sbin/with-lun 'cmp -n $(stat -c %s /tmp/letter) /tmp/letter $disk'",
}


def is_served(story, when):
    # /tmp does not outlive a reboot everywhere.
    story.do("cp /root/letter /tmp/letter")
    for service, command in CLIENTS.items():
        story.succeeds(f"{when}: a client reads its file over {service}", f"rm -f /tmp/back; {command}")


# The chapters


def power_on(story):
    """A stock Debian server, with a disk in seven of its eight slots"""
    prompt, ready = story.machine.start()
    story.note(f"power on to the login prompt {prompt:.0f} s, to the end of the start {ready:.0f} s")
    story.show(". /etc/os-release; echo $PRETTY_NAME, $(uname -r)")
    story.claim("its kernel has no /proc/scsi", story.do("test ! -e /proc/scsi").status == 0)
    story.claim("nothing of zavbox is there", story.do("command -v zavbox").status != 0)
    healthy(story, "before")


def install_packages(story):
    """The packages are installed"""
    story.do("find /etc -xdev | sort >/root/etc.before")
    story.show("cp /media/carried/*.deb /tmp && cd /tmp && DEBIAN_FRONTEND=noninteractive"
               " apt-get -y -qq -o Dpkg::Use-Pty=0 install ./zavbox_*.deb ./zavbox-tools_*.deb", 1800)
    installed(story)


def install_tree(story):
    """A tree that cmake --install made is copied, for want of packages"""
    story.do("find /etc -xdev | sort >/root/etc.before")
    result = story.show("tar -C /media/carried/tree -cf - . |"
                        " tar -C / --keep-directory-symlink --no-same-owner -xf -")
    story.claim("the files are there", result.status == 0)
    story.show("zavbox --install -s; systemctl daemon-reload; udevadm control --reload; zavbox-setup;"
               " udevadm trigger --settle --subsystem-match=block;"
               " systemctl enable --now zavbox-slots.service; systemctl start zavbox-mounts.target", 1800)
    installed(story)


def installed(story):
    story.show("zavbox --version; zavinfo --version")
    story.succeeds("zavbox runs", "zavbox --version | grep -q .")
    result = story.show("zavbox-setup --check")
    story.claim("zavbox-setup finds that nothing is missing", result.status == 0)
    story.succeeds("zavbox-setup can run again", "zavbox-setup")
    healthy(story, "installed")


def disks_by_slot(story):
    """Each slot has a channel of its own"""
    found = listed(story)
    for slot, disk in story.machine.slots.items():
        story.channel[slot] = next((int(channel) for channel, (_, serial, path) in found.items()
                                    if path.endswith(slot.path) and serial == disk.serial), None)
        story.claim(f"the disk {disk.serial} in {slot.path} has a channel", story.channel[slot])
    story.claim("no two have the same", len(set(story.channel.values())) == len(story.channel))
    story.claim("the system's own disk has none", "vda" not in [row[0] for row in found.values()])
    rows = parts.table(story.show("zavbox diskmanage --display").output)
    story.claim("zavbox shows the same disks",
                sorted((row[1], row[0]) for row in rows if len(row) > 1)
                == sorted((channel, row[0]) for channel, row in found.items() if row[0] != "-"))
    if None in story.channel.values():
        raise MachineError("there is no channel for each disk")


def array_with_spares(story):
    """A RAID-5 array, and three hot spares: one too small, one large, one just right"""
    chosen = ",".join(str(story.channel[slot]) for slot in MEMBERS)
    result = story.show(f"zavbox mdmanage --create -n md1 -l 5 -d 0 {chosen}", 900)
    story.claim("created, exit status 0", result.status == 0)
    story.succeeds("the kernel runs it", "grep -q '^md1 : active raid5' /proc/mdstat")
    has_members(story, MEMBERS)
    for slot in (SMALL_SPARE, LARGE_SPARE, SPARE):
        story.show(f"zavbox diskmanage --hotspare -a {story.channel[slot]}")
    spares = sorted(story.channel[slot] for slot in (SMALL_SPARE, LARGE_SPARE, SPARE))
    story.claim("all three are on the list", hot_spares(story) == spares)


def group_and_pool(story):
    """A volume group, and in it a pool with a file system"""
    result = story.show("zavbox vgmanage --create -n data -c md1")
    story.claim("the group is created, exit status 0", result.status == 0)
    result = story.show("zavbox fsmanage --create -n pub -s 1 -g data")
    story.claim("the pool is created, exit status 0", result.status == 0)
    story.succeeds("it is mounted", f"mountpoint -q {POOL}")
    story.do(f"dd if=/dev/urandom of={POOL}/file bs=1M count=24 conv=fsync")
    story.checksum = story.do(f"sha256sum {POOL}/file").output.split()[0]


# with-lun COMMAND: logs in to the target, runs the command with "disk" set, logs out.
WITH_LUN = r"""cat >/usr/local/sbin/with-lun <<'END'
#!/bin/sh
iscsiadm -m discovery -t sendtargets -p 127.0.0.1 | grep -F :lun || exit 1
iscsiadm -m node -p 127.0.0.1 --login >/dev/null || exit 1
udevadm settle
disk=$(ls /dev/disk/by-path/ip-127.0.0.1:3260-iscsi-*-lun-* | grep -v part | head -n 1)
[ -n "$disk" ] && eval "$1"
status=$?
iscsiadm -m node -p 127.0.0.1 --logout >/dev/null
exit $status
END
chmod 755 /usr/local/sbin/with-lun"""


def four_shares(story):
    """Shares over four services, each used by a client"""
    story.do("mkdir -p /media/nfs; seq 1 5000 >/root/letter; cp /root/letter /tmp/letter")
    story.do(WITH_LUN)
    for user in ("anna", "bert"):
        story.do(f"useradd -m {user}; echo {user}:secret | chpasswd;"
                 f" printf 'secret\\nsecret\\n' | smbpasswd -as {user}")
    for options in ("-n docs -f samba -u anna -c first", "-n plans -f nfs -u 127.0.0.1",
                    "-n drop -f ftp -u bert", "-n lun -f iscsi"):
        result = story.show(f"zavbox sharemanage --create {options} -s 1 data", 900)
        story.claim(f"created, exit status 0: {options}", result.status == 0)
    rows = parts.table(story.show("zavbox sharemanage --display").output)
    story.claim("all four are listed", sorted(row[0] for row in rows) == sorted(SHARES))
    story.succeeds("a client writes over Samba",
                   "smbclient -U anna%secret //localhost/docs -c 'put /tmp/letter letter'")
    story.claim("another user is refused",
                story.show("smbclient -U bert%secret //localhost/docs -c ls").status != 0)
    story.succeeds("a client writes over NFS", "mount -t nfs localhost:/mnt/data/plans /media/nfs"
                   " && cp /tmp/letter /media/nfs/letter; s=$?; umount /media/nfs; exit $s")
    story.succeeds("a client writes over FTP", "curl -sS -T /tmp/letter ftp://bert:secret@localhost/letter")
    story.succeeds("a client finds the target", "iscsi-ls -s iscsi://127.0.0.1 | tee /dev/stderr | grep -i lun")
    story.succeeds("a client logs in to the target and writes",
                   "/usr/local/sbin/with-lun 'dd if=/tmp/letter of=$disk conv=fsync'")
    is_served(story, "created")


def reboot(story):
    """The server is rebooted"""
    before = listed(story)
    prompt, ready = story.machine.reboot()
    story.note(f"power on to the login prompt {prompt:.0f} s, to the end of the start {ready:.0f} s")
    after = listed(story)
    story.claim("each slot has the channel that it had",
                {c: row[1:] for c, row in after.items()} == {c: row[1:] for c, row in before.items()})
    story.succeeds("the array has its name", "grep -q '^md1 : active raid5' /proc/mdstat")
    has_members(story, MEMBERS)
    spares = sorted(story.channel[slot] for slot in (SMALL_SPARE, LARGE_SPARE, SPARE))
    story.claim("the hot spares are those disks again", hot_spares(story) == spares)
    is_up(story, "rebooted")


def is_up(story, when):
    story.succeeds(f"{when}: the pool is mounted", f"mountpoint -q {POOL}")
    data_is_whole(story)
    is_served(story, when)
    healthy(story, when)


def disk_is_pulled(story):
    """A disk of the array is pulled out: the spare takes over, and somebody is told"""
    becomes_redundant(story)
    slot = MEMBERS[1]
    mails = "cat /var/mail/admin 2>/dev/null"
    story.do("rm -f /var/mail/admin")
    story.machine.pull(slot)
    story.note(f"pulled: channel {story.channel[slot]}, {slot.path}")
    story.comes_true("its channel shows no disk",
                     f"zavbox-slots --list | grep -Eq '^{story.channel[slot]} +- '", 60)
    story.do(f"dd if=/dev/zero of={POOL}/other bs=1M count=4 conv=fsync")
    story.comes_true("a spare goes into the array",
                     "grep -q recovery /proc/mdstat || grep -q '\\[4/4\\]' /proc/mdstat", 180)
    left = [story.channel[MEMBERS[0]], *(story.channel[s] for s in MEMBERS[2:]), story.channel[SPARE]]
    row = array_row(story)
    story.claim("it is the smallest that is large enough", parts.channels(row[7]) == sorted(left))
    story.claim("the others are spares still", hot_spares(story)
                == sorted(story.channel[s] for s in (SMALL_SPARE, LARGE_SPARE)))
    story.comes_true("a mail about it arrives", f"{mails} | grep -q '^Subject: .*md1'", 120)
    story.show(f"{mails} | sed -n '/^Subject:/,$p'")
    data_is_whole(story)
    becomes_redundant(story)


def disk_is_replaced(story):
    """A new disk goes into the same slot"""
    slot = MEMBERS[1]
    disk = story.machine.new_disk("SN902", SIZE)
    story.machine.put(slot, disk)
    story.comes_true("it has the channel of the one that was there",
                     f"zavbox-slots --list | grep -Eq '^{story.channel[slot]} .*{disk.serial}'", 60)
    story.show(f"zavbox diskmanage --hotspare -a {story.channel[slot]}")
    story.claim("it is a hot spare", story.channel[slot] in hot_spares(story))


FILES_AGREE = ("test -z \"$(find /etc -maxdepth 1 -name '.*.zav*')\" &&"
               " testparm -s --section-name docs 2>/dev/null &&"
               " c=$(testparm -s --section-name docs --parameter-name comment 2>/dev/null) &&"
               " grep -F \"$c\" /etc/sharefolder.conf")


def power_fails_during_edits(story):
    """The power fails while a share is edited"""
    for turn in (1, 2):
        story.machine.begin("n=0; while :; do n=$((n + 1)); zavbox sharemanage --edit -n docs -f samba"
                            f" -u anna -b 1 -c turn{turn}-$n; done")
        story.do(f"sleep {random.uniform(2, 6):.1f}")
        story.machine.cut_power()
        story.machine.start()
        rows = parts.table(story.show("zavbox sharemanage --display").output)
        row = next((row for row in rows if row[0] == "docs"), [""] * 8)
        story.claim("the share is there with its service and its user",
                    row[1:4] == ["samba", "/mnt/data/docs", "anna"])
        story.claim("its comment is one of those that were written", row[7].startswith(("first", "turn")))
        story.succeeds("no change is unfinished, and the files agree", FILES_AGREE)
        is_up(story, f"power cut {turn}")


def power_fails_during_rebuild(story):
    """The power fails during a rebuild"""
    becomes_redundant(story)
    slot = MEMBERS[0]
    story.machine.pull(slot)
    story.do(f"dd if=/dev/zero of={POOL}/other bs=1M count=4 conv=fsync")
    story.comes_true("a rebuild has begun", "grep -Eq 'recovery = +([1-9]|[0-9]{2})' /proc/mdstat", 300)
    story.machine.cut_power()
    story.machine.start()
    story.show("cat /proc/mdstat")
    is_up(story, "the power is back")
    becomes_redundant(story)
    members = [MEMBERS[1], MEMBERS[2], MEMBERS[3], SPARE]
    has_members(story, members)
    story.do("echo check >/sys/block/md1/md/sync_action")
    story.comes_true("all stripes are read", REDUNDANT, 1800)
    story.succeeds("none disagrees with its parity", "grep -qx 0 /sys/block/md1/md/mismatch_cnt")
    data_is_whole(story)


def upgrade(story):
    """The packages are upgraded while everything is in use"""
    story.do("cp /etc/zavbox/slots.conf /root/slots.conf")
    old = story.do("dpkg-query -W -f '${Version}' zavbox").output
    result = story.show("cp /media/carried/newer/*.deb /tmp && cd /tmp && DEBIAN_FRONTEND=noninteractive"
                        " apt-get -y -qq -o Dpkg::Use-Pty=0 install"
                        " $(ls -d /media/carried/newer/zavbox_*.deb /media/carried/newer/zavbox-tools_*.deb)",
                        1800)
    new = story.do("dpkg-query -W -f '${Version}' zavbox").output
    story.claim("upgraded, exit status 0", result.status == 0)
    story.claim(f"the version is a newer one: {old} -> {new}", old and new and old != new)
    story.succeeds("the channels are what they were", "cmp /etc/zavbox/slots.conf /root/slots.conf")
    is_up(story, "upgraded")


def purge(story):
    """The packages are purged: the data stays"""
    result = story.show("DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o Dpkg::Use-Pty=0"
                        " purge zavbox zavbox-tools", 1800)
    story.claim("purged, exit status 0", result.status == 0)
    story.succeeds("no program is left", "! command -v zavbox && ! test -e /usr/lib/zavbox"
                   " && ! ls /usr/sbin/zavbox* /usr/lib/systemd/system/zavbox*")
    story.show("find /etc -xdev | sort | comm -13 /root/etc.before -")
    story.succeeds("the register of the file systems stays", "grep -q data/pub /etc/mdfstab")
    story.machine.reboot()
    healthy(story, "purged and rebooted")
    story.do(f"mountpoint -q {POOL} || {{ vgchange -ay data; mount /dev/data/pub {POOL}; }}")
    data_is_whole(story)


def chapters(packages):
    """All of them; with a tree instead of packages those that need packages fail, and say so."""
    return [power_on, install_packages if packages else install_tree, disks_by_slot,
            array_with_spares, group_and_pool, four_shares, reboot, disk_is_pulled, disk_is_replaced,
            power_fails_during_edits, power_fails_during_rebuild, upgrade, purge]
